/*
 * Maps each failure reason to a fixed sentence; the results are string literals, so callers never
 * free them.
 */
#include "core/RowFailure.h"

namespace core {

const char* Explain(FailReason reason)
{
    switch (reason) {
    case FailReason::NameTaken:
        return "同じ名前のファイルがあります。";
    case FailReason::FileGone:
        return "ファイルが見つかりません。";
    case FailReason::FolderGone:
        return "フォルダがありません。";
    case FailReason::Denied:
        return "アクセスが拒否されました。";
    case FailReason::FolderAcross:
        return "フォルダは別のドライブへ移動できません。";
    case FailReason::BadName:
        return "ファイル名に使えない文字があります。";
    case FailReason::Unlocated:
        return "ファイルの場所がわかりません。";
    case FailReason::Other:
        // Shares the general sentence below with values that match no case.
        break;
    }
    return "ファイルを移動できませんでした。";
}

} // namespace core
