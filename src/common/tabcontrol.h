#pragma once
// A tabbed container whose pages cover the whole control, tab strip
// included, so that a page's children are placed relative to the control's
// own top-left corner. Only the page in front is visible.

#include <QList>
#include <QWidget>

class QTabBar;

namespace Tavix {

class TabControl : public QWidget {
    Q_OBJECT
public:
    explicit TabControl(QWidget *parent = nullptr);

    // Adds a page the size of the control; children go on it in control coordinates.
    QWidget *addPage(const QString &caption);
    QWidget *page(int index) const;
    int count() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    QTabBar *tabBar() const { return m_tabBar; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showCurrentPage();

    QTabBar *m_tabBar;
    QList<QWidget *> m_pages;
};

} // namespace Tavix
