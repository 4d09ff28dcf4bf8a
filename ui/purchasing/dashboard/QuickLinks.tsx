import { Button, Card, Col, Row } from 'antd';
import { useTranslation } from 'react-i18next';
import { useOpenTab } from '../../shell/nav';
import { QUICK_LINKS } from './tiles';

export function QuickLinks() {
  const { t } = useTranslation('vezade-dashboard');
  const openTab = useOpenTab();
  return (
    <Card title={t('quickLinks.title', 'Quick Links')} style={{ height: '100%' }}>
      <Row gutter={[8, 8]}>
        {QUICK_LINKS.map((link) => (
          <Col span={12} key={link.key}>
            <Button block onClick={() => openTab(link.route)}>
              {t(link.key, link.fallback)}
            </Button>
          </Col>
        ))}
      </Row>
    </Card>
  );
}
