#pragma once
#include "base/Clock.h"
#include "motion/Bank.h"
