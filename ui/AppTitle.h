#pragma once

namespace app {

// The application's title: the caption of its standard error box and of
// its simple message box.
inline constexpr const char* ApplicationTitle = "ファイル名一括変更ツール";

// The version text of the About box.
inline constexpr const char* VersionText = "Version 1.5a";

} // namespace app
