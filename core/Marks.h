#pragma once

#include <string_view>

namespace core {

// The marks a command writes into column 2 when it fails for a row. A mark
// is never a file name or a path: no command looks for a file named after it.
inline constexpr std::string_view ConversionErrorMark = "変換エラー";
inline constexpr std::string_view UndoErrorMark = "UNDOエラー";
inline constexpr std::string_view MoveErrorMark = "移動エラー";

// Whether a column-2 text is one of the three marks.
constexpr bool IsMark(std::string_view text)
{
    return text == ConversionErrorMark || text == UndoErrorMark || text == MoveErrorMark;
}

} // namespace core
