import { failureParts, listItems, sendRequest, type BlocksApi } from '../../shell/blocks';
import { operationRequest, type Operation } from '../../shell/api';
import { shipRequest } from '../requests';

export interface Company {
  id: string;
  companyCode?: string;
  companyName?: string;
  companyType?: string;
  isActive?: boolean;
}

/** A list gathered company by company, with the companies whose call failed. */
export interface Gathered<T> {
  rows: T[];
  failed: { company: string; status: string; body: string }[];
}

export async function loadCompanies(api: BlocksApi): Promise<Company[]> {
  return listItems<Company>(await sendRequest(api, shipRequest('companyList', undefined, {})));
}

/**
 * The service lists channels and service configurations per company: ask each company in turn and
 * join the answers in company order. A company whose call fails is named, not silently skipped; a
 * failed company list fails the whole load.
 */
export async function gatherPerCompany<T>(api: BlocksApi, op: Operation): Promise<Gathered<T>> {
  const companies = await loadCompanies(api);
  const gathered: Gathered<T> = { rows: [], failed: [] };
  for (const company of companies) {
    try {
      const answer = await sendRequest(api, operationRequest(op, undefined, { transcompanyId: company.id }));
      gathered.rows.push(...listItems<T>(answer));
    } catch (e) {
      gathered.failed.push({ company: company.companyName || company.id, ...failureParts(e) });
    }
  }
  return gathered;
}
