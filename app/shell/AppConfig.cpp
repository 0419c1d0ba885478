/*
 * Takes the documents folder from AppContainer on each call, caching nothing here.
 */
#include "AppConfig.h"

#include "NSFileManager.h"

std::string AppConfig::documentPath() { return AppContainer::documentsPath(); }
