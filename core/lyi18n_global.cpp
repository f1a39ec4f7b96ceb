#include "lyi18n_global_p.h"

// Both categories start at Info, so debug output needs an explicit logging rule.
Q_LOGGING_CATEGORY(LYI18N_LOG, "oru.i18n", QtInfoMsg)
Q_LOGGING_CATEGORY(LYUIT_LOG, "oru.i18n.lyuit", QtInfoMsg)
