#include "main/startup.h"

#include "core/language.h"

void initProcessValues() {
    uiFrench = isFrench();
}
