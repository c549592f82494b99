// What both platforms' output files share once their temporary file is
// finished: taking a name nothing has.
#include "host/new_file.h"

#include "host/host.h"

namespace host {

bool publish_temp_file(const std::string& temp, const std::string& folder, const std::string& name,
                       bool* taken, std::string* reason)
{
    *taken = false;
    std::string why;
    if (!place_under_new_name(temp, folder + name, taken, &why))
        return *taken ? false : fail(reason, why);
    return true;
}

}  // namespace host
