// The page views the usage statistics count: which page entered counts as which view.
#pragma once

#include "ui/main_pages.h"

namespace orva {

// The view's name of a page entered, or null for the pages that are not counted (the error, report
// result, up-to-date and download-link pages, and no page).
const char* PageViewName(PageId page);

}  // namespace orva
