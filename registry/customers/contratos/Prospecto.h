#pragma once
// The prospect calling list: the search by the field choice, the claim of a free prospect
// by the logged-in user and the save of its call outcome and active flag.
#include <cstdint>
#include <string>

#include "platform/db/db.h"

namespace contratos {

inline constexpr const char* kCamposProspecto[] = {"Todos Pesquisáveis", "Controle",      "CNPJ",
                                                   "Razão Social",       "Nome Fantasia", "Todos os Telefones",
                                                   "Todos os E-mails",   "Status",        "Usuario"};
// The status texts, sorted as the list offers them.
inline constexpr const char* kStatusProspecto[] = {"Cadastrado no Bitrix",       "Contabilidade não quis passar",
                                                   "Empresa Não Existe",         "Não Tem Sistema e Não Quer",
                                                   "Telefones desatualizados",   "Tem Sistema e Não Quer Trocar"};

// The list for field choice `campo` (index into kCamposProspecto) containing `texto`
// (case ignored), ordered by the field then `CEP`.
db::Result ConsultaProspectos(db::Connection& c, int campo, const std::string& texto);

enum class Reivindicacao { Feita, JaTemDono };
// "Vou Ligar": the prospect becomes the user's while it has no owner; an owner is never
// replaced. Throws the database error.
Reivindicacao ReivindicaProspecto(db::Connection& c, std::int64_t controle, std::int64_t usuario);
// The save: `Status` (empty: none) and the active flag; nothing else of the row changes.
// Throws the database error, and std::runtime_error when the row is gone.
void GravaProspecto(db::Connection& c, std::int64_t controle, const std::string& status, bool ativo);

}  // namespace contratos
