#pragma once

#include <QString>

#include "app/kit/zentu_screen.h"

namespace zentutv {

class AspectFitImage;
class SegmentedControl;

// The resource of each payment method: segment 0 WeChat (jpg), segment 1 Alipay (png).
struct DonationResource {
  const char* name;
  const char* type;
};
DonationResource DonationResourceFor(int method);

// The maker's donation codes for two payment apps, saved or shared from here. Main thread only.
class ZentuDonate final : public ZentuScreen {
  Q_OBJECT
 public:
  explicit ZentuDonate(QWidget* parent = nullptr);

  // The selected method's resource file; empty when it is missing.
  QString DonationURL() const;
  void ShowDonation();
  // Offers the selected picture to the share sheet; nothing happens without a file.
  void ShareDonation();

  SegmentedControl* Method() const { return _method; }
  AspectFitImage* Image() const { return _image; }

 private:
  SegmentedControl* _method = nullptr;
  AspectFitImage* _image = nullptr;
};

}  // namespace zentutv
