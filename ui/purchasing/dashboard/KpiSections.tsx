import { AppstoreOutlined, InboxOutlined, RocketOutlined, ShoppingCartOutlined } from '@ant-design/icons';
import { Card, Col, Row, Typography, theme } from 'antd';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useOpenTab } from '../../shell/nav';
import { formatCount, formatYuan } from './figures';
import type { Overview } from './overview';
import { KPI_SECTIONS, type KpiSection, type KpiTile } from './tiles';

const ICONS: Record<KpiSection['key'], ReactNode> = {
  purchase: <ShoppingCartOutlined />,
  inventory: <InboxOutlined />,
  shipping: <RocketOutlined />,
  alibabaFba: <AppstoreOutlined />,
};

/** The four key-figure sections; every tile opens the page behind its figure. */
export function KpiSections({ overview }: { overview: Overview }) {
  const { t } = useTranslation('vezade-dashboard');
  return (
    <>
      {KPI_SECTIONS.map((section) => (
        <section key={section.key} data-testid={`kpi-${section.key}`}>
          <Typography.Title level={5} style={{ marginTop: 0 }}>
            {ICONS[section.key]} {t(`kpi.${section.key}.title`, section.fallback)}
          </Typography.Title>
          <Row gutter={[12, 12]}>
            {section.tiles.map((tile) => (
              <Col key={tile.key} xs={12} lg={section.columns === 6 ? 4 : 6}>
                <KpiTileCard tile={tile} overview={overview} />
              </Col>
            ))}
          </Row>
        </section>
      ))}
    </>
  );
}

function KpiTileCard({ tile, overview }: { tile: KpiTile; overview: Overview }) {
  const { t } = useTranslation('vezade-dashboard');
  const openTab = useOpenTab();
  const { token } = theme.useToken();
  const value = tile.value(overview);
  const color =
    tile.tone === 'danger'
      ? token.colorError
      : tile.tone === 'warning'
        ? token.colorWarning
        : token.colorText;
  const open = () => openTab(tile.route);
  return (
    <Card
      size="small"
      hoverable
      role="button"
      tabIndex={0}
      data-testid={`kpi-tile-${tile.key}`}
      onClick={open}
      onKeyDown={(e) => {
        if (e.key === 'Enter' || e.key === ' ') {
          e.preventDefault();
          open();
        }
      }}
    >
      <Typography.Text type="secondary">{t(`kpi.${tile.key}`, tile.fallback)}</Typography.Text>
      <div style={{ fontSize: 22, fontWeight: 600, color }} data-testid="kpi-value">
        {tile.format === 'money' ? formatYuan(value) : formatCount(value)}
      </div>
    </Card>
  );
}
