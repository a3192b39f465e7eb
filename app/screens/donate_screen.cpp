#include "app/screens/donate_screen.h"

#include <QAbstractButton>
#include <QBoxLayout>

#include "app/kit/app_resources.h"
#include "app/kit/aspect_fit_image.h"
#include "app/kit/page_builders.h"
#include "app/kit/segmented_control.h"
#include "app/kit/share.h"

namespace zentutv {

DonationResource DonationResourceFor(int method) {
  return method == 1 ? DonationResource{"donate-alipay", "png"}
                     : DonationResource{"donate-wechat", "jpg"};
}

ZentuDonate::ZentuDonate(QWidget* parent) : ZentuScreen(parent) {
  setWindowTitle(QStringLiteral("打赏"));
  QBoxLayout* content = ZentuScroll(this);
  content->addWidget(
      Intro(QStringLiteral("支持 ZentuTV"), QStringLiteral("可以通过微信或支付宝自愿打赏。")));
  _method = new SegmentedControl({QStringLiteral("微信"), QStringLiteral("支付宝")});
  connect(_method, &SegmentedControl::changed, this, [this] { ShowDonation(); });
  content->addWidget(_method);
  _image = new AspectFitImage(300);
  _image->setAccessibleName(QStringLiteral("打赏二维码"));
  content->addWidget(ZentuPanel({_image}, 0));
  content->addWidget(Action(QStringLiteral("保存或分享收款码"),
                            QStringLiteral("square.and.arrow.up"), true,
                            [this] { ShareDonation(); }));
  ShowDonation();
}

QString ZentuDonate::DonationURL() const {
  const DonationResource resource = DonationResourceFor(_method->SelectedIndex());
  return AppResourceFile(QString::fromLatin1(resource.name), QString::fromLatin1(resource.type));
}

void ZentuDonate::ShowDonation() {
  const QString file = DonationURL();
  _image->SetImage(file.isEmpty() ? QImage() : QImage(file));
}

void ZentuDonate::ShareDonation() {
  const QString file = DonationURL();
  if (!file.isEmpty()) ShareFile(this, file);
}

}  // namespace zentutv
