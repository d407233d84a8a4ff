// The SOAP answer reader: any HTTP body, for any of the nine operations, must give the operation's output
// record or one of the SOAP layer's exceptions, never a crash, a hang or a leak.
// Input: the first byte picks the operation (byte % 9) and the HTTP status (byte / 9 odd: 500, else 200);
// the rest is the body. Seeds in fuzz/seeds/fuzz_soap_answer hold one valid answer per operation.
#include "USoapTransport.h"
#include "UVelkoSystrayService.h"

#include <cstddef>
#include <cstdint>

namespace {

// Stands in for the network: every call gets the fuzzer's answer.
class TFixedRIO final : public THTTPRIO {
public:
    TSoapHttpAnswer Post(const QByteArray &, const QString &) override { return Answer; }

    TSoapHttpAnswer Answer;
};

void Call(VelkoSystrayService &service, int operation)
{
    const TAuthType auth{"1.0.0-beta", "user", "password"};
    switch (operation) {
    case 0:
        service.GetLogs(TGetLogsRequest{auth, false});
        break;
    case 1:
        service.GetTasksOfFolder(TTaskListRequest{auth, 1});
        break;
    case 2:
        service.MarkLogRead(TMarkLogReadRequest{auth, 1, true});
        break;
    case 3:
        service.DeleteReadLogs(auth);
        break;
    case 4:
        service.GetUserID(auth);
        break;
    case 5:
        service.GetTimedTasks(auth);
        break;
    case 6:
        service.SetTaskDone(TSetTaskDoneRequest{auth, 1, true});
        break;
    case 7:
        service.GetStatusLogs(TGetStatusLogsRequest{auth, QDate(2024, 1, 1)});
        break;
    default:
        service.SetStatusLogs(TSetStatusLogsRequest{auth});
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    auto rio = std::make_shared<TFixedRIO>();
    rio->Answer.Status = (data[0] / 9) % 2 ? 500 : 200;
    rio->Answer.Body = QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const auto service = GetVelkoSystrayService(false, QStringLiteral("http://fuzz.invalid/"), rio);
    try {
        Call(*service, data[0] % 9);
    } catch (const ESOAPException &) {
        // HTTP status, fault or unreadable answer: the documented failures.
    }
    return 0;
}
