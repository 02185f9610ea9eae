/*
 * Sends one finished mail over SMTP with libcurl's easy interface. send sets up a single handle
 * with the envelope, login, TLS, certificate and time-out options. readMessage feeds the mail
 * bytes from an Upload record, which also carries the progress callback and the stop flag that
 * transferInfo checks. The libcurl code becomes an outcome, and a failure also gets text from the
 * error buffer or libcurl's own message. The handle and the recipient list are freed by their
 * deleters on every return.
 */
#include "mail/SmtpClient.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace {

// State shared by both callbacks; it points into send's locals and is only used while
// curl_easy_perform runs.
struct Upload {
    const QByteArray* data = nullptr;
    qint64 offset = 0;
    const SmtpClient::Progress* progress = nullptr;
    const std::atomic<bool>* stop = nullptr;
    // Starts at -1 so that a first report of 0 bytes is still passed on.
    qint64 reported = -1;
};

size_t readMessage(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    // Once offset reaches the size, 0 is returned, which libcurl takes as the end of the upload; a
    // 100-byte mail read into 64-byte buffers gives 64, then 36, then 0.
    const qint64 left = upload->data->size() - upload->offset;
    const qint64 length = qMin<qint64>(left, qint64(size * count));
    if (length > 0) {
        std::memcpy(buffer, upload->data->constData() + upload->offset, size_t(length));
        upload->offset += length;
    }
    return size_t(length);
}

int transferInfo(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    auto* upload = static_cast<Upload*>(user);
    // A non-zero return makes libcurl abort the transfer, which outcomeOf maps to Failed.
    if (upload->stop && upload->stop->load())
        return 1;
    // libcurl calls this often with unchanged counts; only a change of the uploaded count reaches
    // the callback.
    if (*upload->progress && uploaded != upload->reported) {
        upload->reported = uploaded;
        (*upload->progress)(qint64(uploaded), upload->data->size());
    }
    return 0;
}

SmtpResult::Outcome outcomeOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return SmtpResult::Outcome::Sent;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return SmtpResult::Outcome::HostNotFound;
    case CURLE_OPERATION_TIMEDOUT:
        return SmtpResult::Outcome::TimedOut;
    case CURLE_COULDNT_CONNECT:
        return SmtpResult::Outcome::Unreachable;
    default:
        // Every other code, including an abort by the stop flag, counts as Failed.
        return SmtpResult::Outcome::Failed;
    }
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

void SmtpClient::initialiseLibrary()
{
    static std::once_flag once;
    // call_once lets send call this before every transfer without setting libcurl up twice.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString SmtpClient::serverUrl(const QString& server)
{
    const QString trimmed = server.trimmed();
    if (trimmed.contains(QLatin1String("://")))
        return trimmed;
    return QStringLiteral("smtp://") + trimmed;
}

SmtpResult SmtpClient::send(const SmtpJob& job, const Progress& progress, const std::atomic<bool>* stop)
{
    initialiseLibrary();
    SmtpResult result;
    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        result.text = QStringLiteral("The mail transfer could not be started.");
        return result;
    }
    // Zeroed so that a failure that writes nothing reads as an empty string and falls back to
    // curl_easy_strerror.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    const QByteArray url = serverUrl(job.server).toUtf8();
    const QByteArray user = job.user.toUtf8();
    const QByteArray password = job.password.toUtf8();
    const QByteArray from = '<' + job.mailFrom + '>';
    const QByteArray certificate = job.certificateFile.toLocal8Bit();

    std::unique_ptr<curl_slist, ListDeleter> recipients;
    for (const QByteArray& recipient : job.recipients) {
        const QByteArray bracketed = '<' + recipient + '>';
        // curl_slist_append gives the list's head, or null on failure with the old list untouched
        // and still freed by the unique_ptr.
        curl_slist* extended = curl_slist_append(recipients.get(), bracketed.constData());
        if (!extended) {
            result.text = QStringLiteral("Out of memory.");
            return result;
        }
        (void)recipients.release();
        recipients.reset(extended);
    }

    Upload upload;
    upload.data = &job.message;
    upload.progress = &progress;
    upload.stop = stop;

    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Logging in requires TLS; without a login STARTTLS is used when offered.
    curl_easy_setopt(c, CURLOPT_USE_SSL, job.user.isEmpty() ? long(CURLUSESSL_TRY) : long(CURLUSESSL_ALL));
    // Both the certificate chain and the host name are checked; a mismatch fails the transfer.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a certificate file libcurl uses its default authorities.
    if (!certificate.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, certificate.constData());
    if (!job.user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(job.message.size()));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    // Without this the transfer-info callback is never called, so neither progress nor the stop
    // flag would work.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, transferInfo);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &upload);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(job.connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(job.responseTimeoutSeconds));
    // A server that stops taking data ends the transfer as a time-out.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Less than 1 byte per second for responseTimeoutSeconds ends the transfer with
    // CURLE_OPERATION_TIMEDOUT, which becomes TimedOut.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(job.responseTimeoutSeconds));

    const CURLcode code = curl_easy_perform(c);
    result.curlCode = int(code);
    result.outcome = outcomeOf(code);
    if (code != CURLE_OK) {
        result.text = QString::fromUtf8(errorBuffer).trimmed();
        if (result.text.isEmpty())
            result.text = QString::fromUtf8(curl_easy_strerror(code));
        long reply = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
        // SMTP reply 552 is the server refusing the mail's size; 15728640 bytes are shown as "15.0
        // MB".
        if (reply == 552)
            result.text += QStringLiteral(" (the mail server does not take a mail of %1 MB)")
                               .arg(double(job.message.size()) / (1024 * 1024), 0, 'f', 1);
    } else if (progress) {
        // A last report with the full size, so that a progress display ends at its total even when
        // the final callback carried less.
        progress(job.message.size(), job.message.size());
    }
    return result;
}
