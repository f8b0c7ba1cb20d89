#include "main/startup.h"

#include "tray/language.h"

void initProcessValues() {
    uiFrench = isFrench();
}
