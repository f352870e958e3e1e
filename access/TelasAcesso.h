#pragma once
// Registers the screens of this area in the screen registry: TF_Usuario, TF_Papel,
// TF_Login and TF_LoginBio. They work on `conn` (the data module's ZConnection1) with the
// workstation's reader kind `leitor` ("Leitor Biometrico"/"Digital" of Vorlen.ini), read
// each time a screen opens (the workstation options are loaded after the registration);
// both must outlive the registration.
#include <string>

namespace db {
class Connection;
}

namespace acesso {

void registerAccessScreens(db::Connection& conn, const std::string& leitor);
void registerAccessScreens(db::Connection& conn, const std::string&& leitor) = delete;  // kept by reference

}  // namespace acesso
