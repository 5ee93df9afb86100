#pragma once

namespace activeDetail {
// Frees the emptied pair stores kept for reuse; the list refills as numbers need stores.
void releaseEmptyStores();
}  // namespace activeDetail
