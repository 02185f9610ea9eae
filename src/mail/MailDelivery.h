#pragma once

#include "mail/SmtpClient.h"

#include <QObject>

#include <atomic>
#include <memory>

class Messages;
class QThread;

// Hands a mail to the server and tells the user how it went. The transfer
// runs on a thread of its own while the caller's window keeps painting (a
// local event loop waits for it); progress arrives as signals on the
// window's thread.
//
//   host not found   "Please Connect to the Internet and Click OK or Press
//                    cancel": OK tries again, Cancel gives up
//   time-out         "Unable to Connect to the server"
//   refused or       "Email Error = " and libcurl's text, then "Sorry Then
//   unreachable      email server is currently unavailable - ..."
//   any other        "Email Error = " and libcurl's text
//   sent             "Your Message has been sent!"
class MailDelivery : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kSentMessage = "Your Message has been sent!";
    static constexpr const char* kConnectQuestion = "Please Connect to the Internet and Click OK or Press cancel";
    static constexpr const char* kTimeOutQuestion = "Unable to Connect to the server";
    static constexpr const char* kUnavailableMessage =
        "Sorry Then email server is currently unavailable - Make Sure you are Connected to the internet!";
    static constexpr const char* kErrorPrefix = "Email Error = ";

    explicit MailDelivery(Messages& messages, QObject* parent = nullptr);
    ~MailDelivery() override;

    // True only when the server took the mail.
    bool deliver(const SmtpJob& job);
    bool isBusy() const { return m_busy; }

signals:
    void progress(qint64 sent, qint64 total);

private:
    SmtpResult transfer(const SmtpJob& job);

    Messages& m_messages;
    std::atomic<bool> m_stop{false};
    std::unique_ptr<QThread> m_thread;
    bool m_busy = false;
};
