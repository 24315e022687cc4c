#pragma once
// Asynchronous events that native code raises with a map of results: the event is queued as a
// finished request, so it reaches the instances in order with the other asynchronous results.

// Takes the map: it is destroyed once the event has been dispatched. Answers the request's id.
int CreateAsynEventWithDSMap(int map, int eventNumber);
