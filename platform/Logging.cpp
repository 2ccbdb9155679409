/*
 * Defines, once for the whole program, the logging categories the header declares, each with its
 * name for filtering.
 */
#include "platform/Logging.h"

Q_LOGGING_CATEGORY(lcStartup, "vitrana.startup")
Q_LOGGING_CATEGORY(lcCatalogue, "vitrana.catalogue")
Q_LOGGING_CATEGORY(lcConnection, "vitrana.connection")
Q_LOGGING_CATEGORY(lcPicture, "vitrana.picture")
Q_LOGGING_CATEGORY(lcUsage, "vitrana.usage")
Q_LOGGING_CATEGORY(lcSpeech, "vitrana.speech")
Q_LOGGING_CATEGORY(lcStatus, "vitrana.status")
