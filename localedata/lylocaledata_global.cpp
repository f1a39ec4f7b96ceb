#include "lylocaledata_global_p.h"

// Starts at Info, so the rebuild notices need an explicit logging rule.
Q_LOGGING_CATEGORY(LYLOCALEDATA_LOG, "oru.i18n.localeData", QtInfoMsg)
