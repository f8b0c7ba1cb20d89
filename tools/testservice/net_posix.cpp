/*
 * Gives the server blocking TCP sockets over the BSD calls, with the file descriptor carried in
 * Socket. Descriptors returned by listenLoopback and acceptClient belong to the caller until
 * closeSocket. An accept, receive or send interrupted by a signal is tried again, while an
 * interrupted wait counts as one that ran out.
 */
#include "net.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testservice::net {

Socket listenLoopback(int port, int& boundPort, std::string& error) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return kInvalid;
    }
    // Lets a restarted service bind the same port while old connections still linger in TIME_WAIT.
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return kInvalid;
    }
    // With port 0 the kernel chooses, so the real port has to be read back from the socket.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    boundPort = ntohs(addr.sin_port);
    return fd;
}

Socket acceptClient(Socket listener) {
    for (;;) {
        const int fd = ::accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return fd;
        }
        // These two errors concern one call or one client, not the listener, so accepting goes on.
        if (errno != EINTR && errno != ECONNABORTED)
            return kInvalid;
    }
}

int waitReadable(Socket s, int milliseconds) {
    pollfd p{static_cast<int>(s), POLLIN, 0};
    const int n = ::poll(&p, 1, milliseconds);
    if (n < 0)
        return errno == EINTR ? 0 : -1;
    return n > 0 ? 1 : 0;
}

std::size_t receive(Socket s, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::recv(static_cast<int>(s), buffer, size, 0);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            return 0;
    }
}

bool sendAll(Socket s, const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a vanished client into an error return; otherwise SIGPIPE would end
        // the process. send may take only part of the data, hence the loop.
        const ssize_t n = ::send(static_cast<int>(s), data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void shutdownSocket(Socket s) {
    ::shutdown(static_cast<int>(s), SHUT_RDWR);
}

void closeSocket(Socket s) {
    ::close(static_cast<int>(s));
}

} // namespace testservice::net
