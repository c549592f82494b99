/*
 * Gives the two things that close a job: its result line and the separator.
 */
#include "engine/result_line.h"

namespace engine {

Line job_result_line(int err)
{
    if (err == 0)
        return KESTREL_TR("Gui", ">Failure!");
    if (err == 1)
        return KESTREL_TR("Gui", ">Success!");
    return Line();
}

Piece separator()
{
    return Piece::markup("<hr><br>");
}

}  // namespace engine
