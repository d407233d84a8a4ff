#pragma once
// The fake upgrade service: POST /kcprg/cl_kcprg.php takes a command container as the single file of a
// multipart upload and answers GETNEWVERSION and DOWNLOADNEWVERSION from the scenario's "upgrade" object:
//
//   "mode": "none" (no newer version) | "new" | "code" (CODE with MESSAGE) | "http407" | "http500" |
//   "garbage" "programId": 4, "newVersion": "2.4.0", "fileDate": "2026-12-01 10:00:00", "hasNewVersion": 1,
//   "changeLog": "...", "code": 7, "message": "...", "appId": "4",
//   "files": [{"name": "ZentrioUpgrade.exe", "content": "text" | "contentBase64": "..." | "path": "..."}]
//
// "path" is relative to the scenario file's folder. The archive "upgrade.ktf" is packed from "files" for
// every download.

#include <QString>

namespace httplib {
class Server;
} // namespace httplib

class TControl;
class TServiceState;

void RegisterUpgradeService(httplib::Server &server, TServiceState &state, TControl &control,
                            const QString &scenarioFolder);
