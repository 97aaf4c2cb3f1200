/*
 * Does nothing with the world it gets, so a null one is harmless.
 */
#include "YelkLanguagePage.h"

void RunLanguagePageAutomation(UWorld* World)
{
}
