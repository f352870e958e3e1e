#pragma once
// Free receipts (trecibos): the shop paying ("P") or receiving ("R") an amount from a
// person, for a reason. The checks of a save and of a print, the save itself, the
// sentence with the amount in words and the printed receipt TF_Recibo1.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/report/document.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace db {
class Connection;
}

namespace creditos {

struct Recibo {
  std::int64_t controle = 0;  // 0: the database numbers a new receipt
  std::string nome;
  std::optional<rtl::Decimal> valor;
  std::string operacao;  // "P", "R" or empty
  std::optional<rtl::Date> data;
  std::string referente1;  // the reason typed
};

// The first refusal of a save (nome, data, valor) and, for a print, of the reason; the
// message and the field to focus.
struct RecusaRecibo {
  std::string mensagem, campo;
};
std::optional<RecusaRecibo> ChecaRecibo(const Recibo& r, bool impressao);

// Inserts a new receipt (its typed number, or the next one) or rewrites receipt
// `original`; answers its number.
std::int64_t GravaRecibo(db::Connection& c, const Recibo& r, std::int64_t original);

// The company as the receipt names it.
struct EmpresaRecibo {
  std::string empresa, razaoSocial, cnpj, endereco, bairro, cidade, estado, telefone, celular;
};
EmpresaRecibo LeEmpresaRecibo(db::Connection& c);

// The amount as the field shows it, "R$ 1.234,50".
std::string ValorRecibo(const rtl::Decimal& v);

struct TextoRecibo {
  std::string frase, assinante, cidadeData;
};
// The sentence, the signer and the place-and-date line.
TextoRecibo ComponhaRecibo(const Recibo& r, const EmpresaRecibo& e);

// The one-page receipt.
report::Document TF_Recibo1(const Recibo& r, const EmpresaRecibo& e, const TextoRecibo& t);

}  // namespace creditos
