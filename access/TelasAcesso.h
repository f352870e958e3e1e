#pragma once
// Registers the screens of this area in the screen registry: TF_Usuario, TF_Papel,
// TF_Login and TF_LoginBio. They work on `conn` (the data module's ZConnection1) with the
// workstation's reader kind `leitor` ("Leitor Biometrico"/"Digital" of Vorlen.ini); both
// must outlive the screens.
#include <string>

namespace db {
class Connection;
}

namespace acesso {

void registerAccessScreens(db::Connection& conn, const std::string& leitor);

}  // namespace acesso
