#pragma once
// Bradesco's CNAB 400 detail (type 1) from position 38 to 314, written alike by the layouts
// whose detail follows Bradesco's (Bradesco itself, Cresol through Bradesco, UNICRED SC,
// Uniprime, Bradesco for SICOOB, MONEYPLUS), and its two blocks of title values that Bic
// and Safra through Bradesco write at the same positions. Each layout writes positions 1
// to 37 and 315 to 400 itself and passes here only the fields its layout changes.
#include <string>
#include <string_view>

#include "boleto/banks/RegistroCNAB.h"

namespace boleto {

// The fields of positions 38 to 314 that differ between the layouts, each already of its
// width unless said otherwise. Built in the call (the views may name temporaries).
struct TCamposBradesco400 {
  std::string_view seuNumero;                // 38-62, blank-padded
  std::string_view banco = "000";            // 63-65
  std::string_view multa;                    // 66-70: fine code and percentage (MultaBradesco400)
  std::string_view nossoNumero;              // 71-81
  std::string_view digito;                   // 82
  bool descontoPorDia = true;                // 83-92: the title's discount per day in cents, or blanks
  std::string_view emissao;                  // 93: who issues the slip
  std::string_view uso = "            2  ";  // 94-108: blanks, debit notice "2" and blanks
  std::string_view ocorrencia;               // 109-110
  std::string_view bancoAgencia = "00000000";  // 140-147: collecting bank and agency
  std::string_view especie;                  // 148-149
  std::string_view aceite = "N";             // 150
  std::string_view instrucoes;               // 157-160
  bool iof = true;                           // 193-205: the title's IOF in cents, or zeros
  std::string_view tipoPagador;              // 219-220
  std::string_view endereco;                 // 275-314, blank-padded
};

// Positions 38 to 314: seu número, bank, fine, nosso número and digit, discount per day,
// issue, the 94-108 block, occurrence, the document number (blank-padded to 10), the
// title's values (TituloBradesco400), its discounts (DescontosBradesco400), the payer's
// kind, document (digits zero-filled to 14) and name (blank-padded to 40), the address.
void CamposBradesco400(TRegistroCNAB& r, const TRUDaTitulo& t, const TCamposBradesco400& c);

// Positions 121 to 173: due date ("ddmmyy", zeros when empty), value in cents (13),
// collecting bank and agency (8), species (2), acceptance (1), issue date, instructions
// (4), interest per day in cents (13).
void TituloBradesco400(TRegistroCNAB& r, const TRUDaTitulo& t, std::string_view bancoAgencia,
                       std::string_view especie, std::string_view aceite, std::string_view instrucoes);

// Positions 174 to 218: the discount date ("ddmmyy", zeros when empty or before 2000),
// the discount, the IOF (zeros when `iof` is false) and the rebate, in cents (13 each).
void DescontosBradesco400(TRegistroCNAB& r, const TRUDaTitulo& t, bool iof = true);

// Positions 66 to 70: "2" and `percentual` (4 digits) when the title has a fine, "0" and
// `percentual` when it has none.
std::string MultaBradesco400(const TRUDaTitulo& t, std::string_view percentual);

}  // namespace boleto
