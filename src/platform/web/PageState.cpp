/*
 * Hands every caller the same object, which lives until program exit.
 */
#include "platform/web/PageState.h"

namespace platform::web {

PageState& pageState() {
    static PageState state;
    return state;
}

}  // namespace platform::web
