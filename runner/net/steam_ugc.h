#pragma once
// Workshop items through the client library: creating and updating items, subscriptions, the
// installed items' folders, item details and item queries, and downloads of an item's file
// into the save area. Asynchronous results arrive as the Steam event (69) whose "event_type"
// names the operation and whose "id" is the request id the call answered. The folders of
// installed items are readable by scripts through the file sandbox's read whitelist, never
// writable.
#include <cstdint>
#include <vector>

#include "runner/net/steam_api.h"

void Steam_UGC_Init();
void Steam_UGC_Shutdown();

double Steam_Ugc_Download(UGCHandle_t file, const char* fileName);
double Steam_Ugc_CreateItem(double appId, double fileType);
UGCUpdateHandle_t Steam_Ugc_StartItemUpdate(double appId, PublishedFileId_t item);
double Steam_Ugc_SetItemTitle(UGCUpdateHandle_t update, const char* text);
double Steam_Ugc_SetItemDesc(UGCUpdateHandle_t update, const char* text);
double Steam_Ugc_SetItemVis(UGCUpdateHandle_t update, double visibility);
double Steam_Ugc_SetItemTags(UGCUpdateHandle_t update, const std::vector<const char*>& tags);
double Steam_Ugc_SetItemContent(UGCUpdateHandle_t update, const char* folderName);
double Steam_Ugc_SetItemPreview(UGCUpdateHandle_t update, const char* fileName);
double Steam_Ugc_SubmitItemUpdate(UGCUpdateHandle_t update, const char* changeNote);
double Steam_Ugc_GetItemUpdateProgress(UGCUpdateHandle_t update, int mapIndex);
double Steam_Ugc_SubscribeItem(PublishedFileId_t item);
double Steam_Ugc_UnsubscribeItem(PublishedFileId_t item);
double Steam_Ugc_NumSubscribedItems();
double Steam_Ugc_GetSubscribedItems(int listIndex);
double Steam_Ugc_GetItemInstallInfo(PublishedFileId_t item, int mapIndex);
double Steam_Ugc_GetItemUpdateInfo(PublishedFileId_t item, int mapIndex);
double Steam_Ugc_RequestItemDetails(PublishedFileId_t item, double maxAgeSeconds);
UGCQueryHandle_t Steam_Ugc_CreateQueryUser(double listType, double matchingType, double sortOrder, double page);
UGCQueryHandle_t Steam_Ugc_CreateQueryUserEx(double listType, double matchingType, double sortOrder, double page,
                                             double accountId, double creatorAppId, double consumerAppId);
UGCQueryHandle_t Steam_Ugc_CreateQueryAll(double queryType, double matchingType, double page);
UGCQueryHandle_t Steam_Ugc_CreateQueryAllEx(double queryType, double matchingType, double page, double creatorAppId,
                                            double consumerAppId);
double Steam_Ugc_QuerySetCloudFileFilter(UGCQueryHandle_t query, const char* text);
double Steam_Ugc_QuerySetMatchAnyTag(UGCQueryHandle_t query, double flag);
double Steam_Ugc_QuerySetSearchText(UGCQueryHandle_t query, const char* text);
double Steam_Ugc_QuerySetRankedByTrendDays(UGCQueryHandle_t query, double days);
double Steam_Ugc_QueryAddRequiredTag(UGCQueryHandle_t query, const char* text);
double Steam_Ugc_QueryAddExcludedTag(UGCQueryHandle_t query, const char* text);
double Steam_Ugc_QuerySetReturnLongDesc(UGCQueryHandle_t query, double flag);
double Steam_Ugc_QuerySetReturnTotalOnly(UGCQueryHandle_t query, double flag);
double Steam_Ugc_QuerySetAllowCachedResponse(UGCQueryHandle_t query, double maxAgeSeconds);
double Steam_Ugc_SendQuery(UGCQueryHandle_t query);
