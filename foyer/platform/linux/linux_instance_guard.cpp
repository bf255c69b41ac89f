// The guard is a lock on a folder that only the user can enter, so the kernel frees it however its holder ends. Later
// copies drop one datagram into a socket in that folder, which never makes them wait.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <thread>

#include "foyer/platform/linux/linux_desktop.h"
#include "foyer/platform/linux/posix.h"

namespace foyer {
namespace {

namespace fs = std::filesystem;

// Holds the lock and reads the mailbox on a thread of its own, which is where on_message runs. The
// guard must not be destroyed from within on_message, because the destructor joins that thread.
class LinuxInstanceGuard final : public InstanceGuard {
public:
    LinuxInstanceGuard(FileDescriptor folder, FileDescriptor mailbox, std::function<void(std::string)> on_message)
        : m_folder(std::move(folder)),
          m_mailbox(std::move(mailbox)),
          m_listener([this, on_message = std::move(on_message)] {
              while (auto message = receive()) on_message(std::move(*message));
          }) {}

    // Makes a blocked recv return zero, which ends the listener's loop. Without it the join that
    // follows would wait forever.
    ~LinuxInstanceGuard() override { shutdown(m_mailbox.get(), SHUT_RD); }

private:
    std::optional<std::string> receive() const {
        // Peeking with an empty buffer and MSG_TRUNC gives the datagram's full length and leaves
        // it queued. The listener is the one reader, so the next recv gets the same datagram.
        const auto size = TEMP_FAILURE_RETRY(recv(m_mailbox.get(), nullptr, 0, MSG_PEEK | MSG_TRUNC));
        if (size <= 0) return std::nullopt;
        std::string message(size, '\0');
        recv(m_mailbox.get(), message.data(), message.size(), 0);
        return message;
    }

    // Never read, but the lock lasts as long as this descriptor is open.
    FileDescriptor m_folder;
    FileDescriptor m_mailbox;
    // Must stay the last member: it starts once the mailbox is in place and is joined before the
    // mailbox and the folder are closed.
    std::jthread m_listener;
};

std::optional<FileDescriptor> open_private_folder(const fs::path& path) {
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    // Usually fails because the folder exists already. Whatever the reason, the checks on the
    // opened folder decide.
    mkdir(path.c_str(), S_IRWXU);

    // Closed on exec, because a program started from here would otherwise inherit the descriptor
    // and keep the lock after this process ends.
    FileDescriptor folder{open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    struct stat details{};
    // The owner is read through the descriptor, so the folder that is checked is the very one that
    // gets locked.
    if (!folder || fstat(folder.get(), &details) != 0 || details.st_uid != geteuid()) return std::nullopt;
    return folder;
}

/// The folder is named through its descriptor, because its own path may be too long for a socket address.
sockaddr_un mailbox_in(const FileDescriptor& folder) {
    sockaddr_un address{AF_UNIX, {}};
    // With descriptor 5 this is /proc/self/fd/5/mailbox, 23 characters, and the zeroed rest of the
    // array ends it. The name holds only in this process and while the folder is open.
    concat("/proc/self/fd/", std::to_string(folder.get()), "/mailbox").copy(address.sun_path, sizeof address.sun_path);
    return address;
}

}  // namespace

Result<std::unique_ptr<InstanceGuard>> LinuxDesktop::claim_instance(const std::string& identifier,
                                                                    const std::string& message,
                                                                    std::function<void(std::string)> on_message) {
    const auto open_folder_in = [&](const std::optional<fs::path>& parent) {
        return parent ? open_private_folder(*parent / identifier / "instance") : std::nullopt;
    };
    // The second folder is tried only if the first cannot be had. Copies meet only when they
    // arrive at the same one.
    auto folder = open_folder_in(m_system.local_data_folder()).or_else([&] {
        return open_folder_in(m_system.environment_variable("XDG_RUNTIME_DIR"));
    });
    if (!folder) return failure("there is no folder of the user's own for the guard");
    FileDescriptor mailbox{socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
    if (!mailbox) return os_failure();
    const auto address = mailbox_in(*folder);
    const auto* generic_address = reinterpret_cast<const sockaddr*>(&address);

    // Whoever gets the lock is the running copy. LOCK_NB makes a later one fail at once with
    // EWOULDBLOCK; other errors are real failures.
    if (flock(folder->get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) return os_failure();
        // Does not wait for room in a full queue. The caller gets the null pointer whether or not
        // the message went through.
        sendto(mailbox.get(), message.data(), message.size(), MSG_DONTWAIT, generic_address, sizeof address);
        return nullptr;
    }
    // An earlier holder leaves its socket file behind, and bind refuses a name that exists. This
    // must come after the lock is taken, or it would remove the mailbox of a running copy.
    unlink(address.sun_path);
    if (bind(mailbox.get(), generic_address, sizeof address) != 0) return os_failure();
    return std::make_unique<LinuxInstanceGuard>(std::move(*folder), std::move(mailbox), std::move(on_message));
}

}  // namespace foyer
