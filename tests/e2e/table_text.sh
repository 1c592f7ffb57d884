# The text the table builder types for ROWS x COLS cells, no caption and no
# border, each line break as one LF. Sourced by the scripts that need it.
e2e_table_text() {
    local rows=$1 cols=$2 r c
    printf '<table>\n'
    for ((r = 0; r < rows; r++)); do
        printf '<tr>\n'
        for ((c = 0; c < cols; c++)); do printf '<td></td>\n'; done
        printf '</tr>\n'
    done
    printf '</table>\n'
}
