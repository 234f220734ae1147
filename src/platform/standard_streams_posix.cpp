#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

void ReserveStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd)
    {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // Opened for neither reading nor writing in the useful sense: /dev/null read-only makes writes fail
        // with EBADF, as they did on the closed descriptor. open() takes the lowest free number, which is fd.
        const int placeholder = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (placeholder >= 0 && placeholder != fd)
        {
            dup2(placeholder, fd);
            close(placeholder);
        }
    }
}
