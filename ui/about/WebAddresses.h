#pragma once

#include <QUrl>

namespace quaverly::web {

// The maker's web site. Both addresses live here and nowhere else; they use the plain web
// scheme, and the home page is the root of the site.
inline const QUrl kHomePage{QStringLiteral("http://norvane.example/")};
inline const QUrl kMailingListPage{QStringLiteral("http://norvane.example/Pages/DediDaz.html")};

} // namespace quaverly::web
