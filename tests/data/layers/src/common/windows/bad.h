#pragma once
  #  include <display/event_plot.h>
#include "common/text.h"
