/*
 * Copies a keymap into an anonymous memory file and seals it against later changes of size or
 * content.
 */
#include "platform/wayland/keymapfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Tavix::Wayland {

int sealedKeymapFile(const QByteArray &keymap)
{
    const int fd = memfd_create("tavix-keymap", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    // The extra byte is the NUL that QByteArray keeps after its data.
    const qsizetype size = keymap.size() + 1;
    qsizetype written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, keymap.constData() + written, std::size_t(size - written));
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        written += n;
    }
    // Sealing has to follow the writes, which F_SEAL_WRITE would refuse.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return fd;
}

} // namespace Tavix::Wayland
