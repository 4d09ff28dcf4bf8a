export {
  ApiError,
  isApiError,
  apiErrorFromResponse,
  errorMessage,
  failureText,
  readableAnswer,
} from './errors';
export { BUILT_IN_SERVICE_ORIGIN, REST_PREFIX, serviceOrigin, restBase, isServiceUrl } from './origin';
export {
  configureApi,
  resetApiConfig,
  currentAccessToken,
  currentOrgId,
  recoverFromUnauthorized,
  TOKEN_GRACE_MS,
  type ApiConfig,
  type TokenProvider,
  type OrgProvider,
  type UnauthorizedHandler,
  type TokenSetLike,
} from './providers';
export {
  apiClient,
  userApiClient,
  apiRequest,
  userApiRequest,
  createApiClient,
  createRawApiRequest,
  resolveApiUrl,
  type ApiClient,
  type ApiRequestOptions,
  type RawApiRequest,
} from './request';
export { readList, readPage, pageQuery, type Page, type PageRequest } from './lists';
export {
  buildQuery,
  withQuery,
  apiPath,
  joinPath,
  encodePathSegment,
  type QueryParams,
  type QueryValue,
} from './query';
export {
  saveBlob,
  downloadFile,
  buildUploadForm,
  uploadFile,
  type DownloadOptions,
  type UploadOptions,
} from './files';
export { createQueryClient, invalidateList, useInvalidateList } from './cache';
export {
  defineRequests,
  operationPath,
  operationRequest,
  type HttpMethod,
  type Operation,
  type PathParams,
  type RequestSpec,
} from './operations';
