/*
 * Gives the server blocking TCP sockets over Winsock, with the SOCKET handle carried in Socket.
 * listenLoopback comes first, since it loads Winsock and accepted clients descend from its
 * listener. Handles returned to the caller stay open until closeSocket.
 */
#include "net.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <mutex>

namespace testservice::net {
namespace {
void startup() {
    // Winsock refuses socket calls before WSAStartup; the flag runs it once even when several
    // threads open listeners together.
    static std::once_flag once;
    std::call_once(once, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    });
}

SOCKET raw(Socket s) {
    return static_cast<SOCKET>(s);
}
} // namespace

Socket listenLoopback(int port, int& boundPort, std::string& error) {
    startup();
    SOCKET fd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (fd == INVALID_SOCKET) {
        error = "socket: " + std::to_string(WSAGetLastError());
        return kInvalid;
    }
    // Exclusive use: no other program may bind the same port while the service runs.
    BOOL on = TRUE;
    ::setsockopt(fd, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<u_short>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
        error = "bind/listen: " + std::to_string(WSAGetLastError());
        ::closesocket(fd);
        return kInvalid;
    }
    int len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    boundPort = ntohs(addr.sin_port);
    return static_cast<Socket>(fd);
}

Socket acceptClient(Socket listener) {
    SOCKET fd = ::accept(raw(listener), nullptr, nullptr);
    if (fd == INVALID_SOCKET)
        return kInvalid;
    BOOL on = TRUE;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return static_cast<Socket>(fd);
}

int waitReadable(Socket s, int milliseconds) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(raw(s), &set);
    // select wants seconds and microseconds: 1500 ms becomes 1 s and 500000 µs.
    timeval wait{milliseconds / 1000, (milliseconds % 1000) * 1000};
    // Winsock ignores the first argument, so 0 will do where BSD wants the highest descriptor plus
    // one.
    const int n = ::select(0, &set, nullptr, nullptr, &wait);
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

std::size_t receive(Socket s, char* buffer, std::size_t size) {
    // Winsock takes the length as an int, so a larger size is capped at 1 GiB; the caller just
    // gets a shorter read. An error and the end of the stream both give 0.
    const int n = ::recv(raw(s), buffer, static_cast<int>(std::min<std::size_t>(size, 1 << 30)), 0);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool sendAll(Socket s, const char* data, std::size_t size) {
    while (size > 0) {
        // The same cap applies for each call; the loop sends what remains.
        const int n = ::send(raw(s), data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)), 0);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void shutdownSocket(Socket s) {
    ::shutdown(raw(s), SD_BOTH);
}

void closeSocket(Socket s) {
    ::closesocket(raw(s));
}

} // namespace testservice::net
