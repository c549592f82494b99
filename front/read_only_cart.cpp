/*
 * Words the notice about a cartridge file that is only read, in two forms: one for a file the
 * simulator did not make, which ignores reason, and one that puts the system's reason in brackets
 * after the file's name.
 */
#include "front/read_only_cart.h"

#include "engine/file_reason.h"

namespace engine {

Line read_only_cart_line(const std::string& file, bool made_by_simulator, const std::string& reason)
{
    if (!made_by_simulator)
        return KESTREL_TR(
                   "Gui",
                   "%1 was not made by the simulator, or by an earlier version without its marker: it is "
                   "only read, and what is written to the cartridge stays in memory until the program ends.")
            .arg(path(file));
    return KESTREL_TR("Gui",
                      "%1 cannot be written (%2): it is only read, and what is written to the "
                      "cartridge stays in memory until the program ends.")
        .arg(path(file))
        .arg(file_reason(reason));
}

}  // namespace engine
