#pragma once
// The few socket calls the test server needs, over BSD sockets or Winsock.
#include <cstddef>
#include <cstdint>
#include <string>

namespace testservice::net {

using Socket = std::intptr_t;
inline constexpr Socket kInvalid = -1;

// Listens on 127.0.0.1 only; port 0 picks a free port. Returns kInvalid and sets `error` on failure.
Socket listenLoopback(int port, int& boundPort, std::string& error);
// The next connection, or kInvalid once the listener is closed.
Socket acceptClient(Socket listener);
// Waits until the socket has something to read (data, a connection or its end): 1 when it has, 0 when the
// wait ran out, -1 on an error.
int waitReadable(Socket s, int milliseconds);
// Bytes received; 0 at the end of the stream or on an error.
std::size_t receive(Socket s, char* buffer, std::size_t size);
bool sendAll(Socket s, const char* data, std::size_t size);
// Wakes any thread blocked on the socket; the socket stays open until closeSocket.
void shutdownSocket(Socket s);
void closeSocket(Socket s);

} // namespace testservice::net
