/*
 * Holds the one Services object, created at the first call.
 */
#include "engine/core/services.h"

namespace eng {

Services& svc() {
    static Services services;
    return services;
}

}  // namespace eng
