/*
 * Builds the single pasteboard on first use and returns that instance.
 */
#include "UIPasteboard.h"

UIPasteboard& UIPasteboard::generalPasteboard() {
    static UIPasteboard pasteboard;
    return pasteboard;
}
