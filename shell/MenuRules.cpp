/*
 * Builds the menus' state from the table and the modes, by position in MenuState's field order.
 */
#include "shell/MenuRules.h"

#include "core/RowEditing.h"

namespace shell {

MenuState MenuStateFor(const core::FileTable& table, const core::ListModes& modes)
{
    return { core::RowCommandsEnabled(table), modes.previewOn(), modes.darkSideOn(), modes.planShown(),
        modes.stemsShareNumbers() };
}

} // namespace shell
