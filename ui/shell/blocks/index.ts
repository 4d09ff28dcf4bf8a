// Shared page building blocks: pages import from here.
export { PageHeader, type PageHeaderProps } from './PageHeader';
export { BlocksHost } from './BlocksHost';
export {
  DialogHost,
  confirm,
  prompt,
  type ConfirmKind,
  type ConfirmRequest,
  type PromptRequest,
} from './dialogs';
export { ToastHost, toast, TOAST_DURATION, type ToastKind, type PromiseTexts } from './toast';
export {
  BlocksApiProvider,
  useBlocksApi,
  defaultBlocksApi,
  listItems,
  withQuery,
  sendRequest,
  errorText,
  RequestFailure,
  failureParts,
  type BlocksApi,
  type RequestSpec,
  type QueryValue,
} from './api';
export { FieldFrame, type FieldFrameProps } from './FieldFrame';
export {
  RemotePicker,
  ProductPicker,
  WarehousePicker,
  ShelfPicker,
  SupplierPicker,
  CarrierPicker,
  CategoryPicker,
  BrandPicker,
  CurrencyPicker,
  CURRENCIES,
  type Currency,
  type PickerProps,
  type PickerRecord,
  type RemotePickerProps,
} from './pickers';
export {
  DataTable,
  sortRows,
  cellValue,
  type TableColumn,
  type DataTableProps,
  type SortState,
} from './DataTable';
export {
  ListBlock,
  ListView,
  type ListViewProps,
  appliedOf,
  useListFilters,
  type ListBlockProps,
  type ListFilter,
  type ListTexts,
  type ListContext,
  type FilterContext,
  type FilterValues,
  type Paging,
  type PagerStyle,
  type ReadRows,
} from './ListBlock';
export {
  HeaderMenuBar,
  BatchMenu,
  exportCsv,
  type HeaderMenus,
  type MenuAction,
  type CsvExport,
  type ExportAction,
} from './listMenus';
export { StatusChip, type ChipTone, type StatusChipProps } from './StatusChip';
export { PageFrame, PAGE_MARGIN } from './PageFrame';
export {
  FormGrid,
  initialValues,
  isGiven,
  firstMissing,
  buildBody,
  type FieldSpec,
  type FieldKind,
  type FieldOption,
  type FieldRenderProps,
  type FormValues,
} from './fields';
export { CrudPage, type CrudPageConfig, type CrudFilter, type CrudTexts, type RowContext } from './CrudPage';
export {
  RowIconButton,
  SaveDialog,
  useDeleteRecord,
  type DeleteRecordTexts,
  type SaveDialogProps,
} from './recordDialogs';
export {
  DocumentLineEditor,
  withLineKey,
  sumLines,
  type DocumentLineEditorProps,
  type LineColumn,
  type LineCellProps,
  type LineBase,
} from './LineEditor';
export {
  MISSING,
  MISSING_PLAIN,
  MONEY_TRADE,
  MONEY_STOCK,
  formatQuantity,
  formatNumber,
  formatMoney,
  formatAmount,
  formatVolume,
  formatDate,
  formatDateTime,
  formatLocalDate,
  type MoneyScale,
  type NumberLike,
} from './formats';
export { csvCell, toCsv, csvBlob, downloadCsv, CSV_TYPE, type CsvValue } from './csv';
export {
  COMMON_TEXTS,
  commonText,
  fillText,
  useCommonText,
  useLanguage,
  useShared,
  useSharedText,
  type CommonTextKey,
} from './texts';
export {
  StatusActionButtons,
  BatchActionButtons,
  actionsFor,
  rowActionsFor,
  runStatusAction,
  runBatchAction,
  type StatusAction,
  type StatusActions,
  type ActionAsk,
  type BatchResult,
} from './statusActions';
export { readErrorText, useReadError } from './readError';
export { SidePanel, type SidePanelProps } from './SidePanel';
export { CreateBox, type CreateBoxProps } from './CreateBox';
export { FormDialog, type FormDialogProps } from './FormDialog';
export { usePageShown } from './usePageShown';
