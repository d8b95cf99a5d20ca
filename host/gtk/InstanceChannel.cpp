// The channel between two starts on one profile; see InstanceChannel.h.
#include "host/gtk/InstanceChannel.h"

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>

#include <cstring>
#include <sys/un.h>
#include <unistd.h>

namespace lexorb {

namespace {

// Holds both ends of a one-line exchange over a Unix socket. The asking side sends nothing: it
// connects and waits for the fixed reply. The listening side checks the peer's user, runs the
// present callback, then writes that reply and closes. The signal handler keeps the address of the
// callback stored in the channel object, so the destructor disconnects it before that member goes.
// Failures come back as null or false, without a reason.
constexpr char presentedReply[] = "presented\n";

// Strictly less, to leave room for the ending zero: with Linux's 108 bytes, a path of 107
// characters fits and one of 108 does not.
bool fitsSocketAddress(std::string const& path) { return path.size() < sizeof(sockaddr_un::sun_path); }

gboolean incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer data)
{
    GCredentials* credentials = g_socket_get_credentials(g_socket_connection_get_socket(connection), nullptr);
    // Missing credentials count as another user; such a peer gets no reply.
    bool sameUser = credentials && g_credentials_get_unix_user(credentials, nullptr) == getuid();
    g_clear_object(&credentials);
    if (!sameUser)
        return TRUE;
    (*static_cast<std::function<void()>*>(data))();
    // Written after the callback has returned, so the asker does not hear of success too early.
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
    g_output_stream_write_all(out, presentedReply, std::strlen(presentedReply), nullptr, nullptr, nullptr);
    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    return TRUE;
}

}

InstanceChannel::InstanceChannel(GSocketService* service, std::function<void()> present)
    : m_service(service)
    , m_present(std::move(present))
{
}

std::unique_ptr<InstanceChannel> InstanceChannel::listen(std::string const& socketPath, std::function<void()> present)
{
    if (!fitsSocketAddress(socketPath))
        return nullptr;
    // Binding fails while the path exists, even when nobody listens there any more.
    unlink(socketPath.c_str());
    GSocketService* service = g_socket_service_new();
    GSocketAddress* address = g_unix_socket_address_new(socketPath.c_str());
    bool listening = g_socket_listener_add_address(G_SOCKET_LISTENER(service), address, G_SOCKET_TYPE_STREAM,
        G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, nullptr);
    g_object_unref(address);
    if (!listening) {
        g_object_unref(service);
        return nullptr;
    }
    std::unique_ptr<InstanceChannel> channel(new InstanceChannel(service, std::move(present)));
    // Connected before the service starts, so no connection arrives without a handler. The address
    // stays valid because the channel is on the heap and cannot be copied.
    g_signal_connect(service, "incoming", G_CALLBACK(incoming), &channel->m_present);
    g_socket_service_start(service);
    return channel;
}

InstanceChannel::~InstanceChannel()
{
    g_socket_service_stop(m_service);
    g_socket_listener_close(G_SOCKET_LISTENER(m_service));
    // Finds the handler by the same address that was given when connecting it.
    g_signal_handlers_disconnect_by_data(m_service, &m_present);
    g_object_unref(m_service);
}

bool InstanceChannel::askToPresent(std::string const& socketPath)
{
    if (!fitsSocketAddress(socketPath))
        return false;
    GSocketClient* client = g_socket_client_new();
    // The timeout carries over to the connection, so a process that hangs without replying does
    // not block the read below for good.
    g_socket_client_set_timeout(client, 2);
    GSocketAddress* address = g_unix_socket_address_new(socketPath.c_str());
    GSocketConnection* connection = g_socket_client_connect(client, G_SOCKET_CONNECTABLE(address), nullptr, nullptr);
    g_object_unref(address);
    g_object_unref(client);
    if (!connection)
        return false;
    // Zeroed and one byte longer than the 10 that are read, so strcmp finds an end even after a
    // short reply.
    char reply[sizeof presentedReply] {};
    gsize read = 0;
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
    g_input_stream_read_all(in, reply, sizeof reply - 1, &read, nullptr, nullptr);
    g_object_unref(connection);
    return read == sizeof reply - 1 && std::strcmp(reply, presentedReply) == 0;
}

}
