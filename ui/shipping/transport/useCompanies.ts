import { useQuery } from '@tanstack/react-query';
import { useBlocksApi } from '../../shell/blocks';
import { gatherPerCompany, loadCompanies, type Company } from './gather';
import { shipRequests } from '../requests';

/** The logistics companies, for a dialog's company choice (empty while loading or failed). */
export function useCompanies(): Company[] {
  const api = useBlocksApi();
  const query = useQuery({ queryKey: ['transport-company-choices'], queryFn: () => loadCompanies(api) });
  return query.data ?? [];
}

export interface ChannelChoice {
  id: string;
  channelName?: string;
}

/** Every company's channels, for the rate screen's channel choices. */
export function useChannelChoices(): ChannelChoice[] {
  const api = useBlocksApi();
  const query = useQuery({
    queryKey: ['transport-channel-choices'],
    queryFn: () => gatherPerCompany<ChannelChoice>(api, shipRequests.channelList),
  });
  return query.data?.rows ?? [];
}
