/*
 * Holds one star award in static storage, overwritten by the next set.
 */
#include "app/MainEvents.h"

EventAddStar MainEvents::s_starEvent;

void MainEvents::setStarEvent(const EventAddStar& event) { s_starEvent = event; }

EventAddStar MainEvents::getStarEvent() { return s_starEvent; }

void MainEvents::clear() { s_starEvent.stars = 0; }
