#pragma once
// Product mix-ups: a sale item rung up with the wrong product while the customer took
// another. The single mix-up ("INV", tinversao) has one right product; the special one
// ("INV-E", tinv with its items titeminv) has several. Saving gives the wrong product's
// quantity back to stock and takes the right ones' out, and charges a chargeable
// difference to the salesperson's employee through a voucher ("VL" with origin "INV" or
// "INV-E"). A save, an alteration (the old mix-up with its voucher and stock effect
// replaced under the same number) and a deletion (its number kept for reuse) are each
// one transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"
#include "sales/credits/CreditoR.h"

namespace db {
class Connection;
}

namespace creditos {

// The difference of quantity `q` of the wrong product against the right one, rounded to
// the cent once: negative is a loss for the company.
rtl::Decimal DiferencaInversao(const rtl::Decimal& precoErrado, const rtl::Decimal& precoCerto, const rtl::Decimal& q);

// One line of the origin sale, as the wrong-product list shows it (by product name).
struct ItemVendaInversao {
  std::int64_t numMaterial = 0;
  std::string produto;
  rtl::Decimal quantidade;
};
std::vector<ItemVendaInversao> ItensVendaInversao(db::Connection& c, const std::string& numOrigem);
// The salesperson of sale `numOrigem`, 0 when it names none.
std::int64_t VendedorVenda(db::Connection& c, const std::string& numOrigem);
// The salesperson linked to user `usuario`, 0 when none.
std::int64_t VendedorDoUsuario(db::Connection& c, std::int64_t usuario);

struct ProdutoInversao {
  std::int64_t controle = 0;
  std::string nome;
  std::optional<rtl::Decimal> venda;  // nothing without a sale price
  std::string grupo;
};
// The product a typed code stands for: its key or bar code (when the text is all digits),
// its supplier code or its exact name; among several, the one bought last.
std::optional<ProdutoInversao> LocalizaProdutoInversao(db::Connection& c, const std::string& texto);
std::optional<ProdutoInversao> ProdutoPorControle(db::Connection& c, std::int64_t controle);

// The checks of a right product against the wrong one, in order: chosen, filled
// (`semCodigo`), not the same, a quantity above 0 (when `quantidade` is given), the same
// group when `mesmoGrupo`, and both with a sale price. A refusal of the right product
// focuses "EditCodigo".
std::optional<Recusa> ConfereProdutos(db::Connection& c, std::int64_t errado, const std::string& certo,
                                      bool mesmoGrupo, const char* semCodigo,
                                      const std::optional<rtl::Decimal>* quantidade = nullptr);

struct Inversao {
  std::int64_t vendedor = 0;
  rtl::Date emissao, vencimento;
  std::optional<rtl::Date> quitacao;
  std::string numOrigem;
  std::int64_t errado = 0;  // NumMaterialErrado
  rtl::Decimal quantidade;
  rtl::Decimal total;
  // The single mix-up's right product.
  std::int64_t certo = 0;
  // The special mix-up's right products.
  struct Item {
    std::int64_t numMaterial = 0;
    std::string produto;
    rtl::Decimal quantidade, venda, vendaErrado, diferenca;
  };
  std::vector<Item> itens;
};

enum class TipoInversao { Simples, Especial };

struct ResultadoInversao {
  std::optional<Recusa> recusa;  // nothing written
  std::string numero;
  std::string aviso;             // the voucher's warning (employee or mix-up not found)
  std::string vale;              // the number of the voucher written, empty when none
};

// Inserts (controle 0) or replaces mix-up `controle` (same number, new Controle): the old
// voucher, rows and stock effect removed, then the new rows, their stock effect and, when
// chargeable, the voucher. Throws on a database error (nothing written).
ResultadoInversao GravaInversao(db::Connection& c, TipoInversao tipo, const Inversao& inv, std::int64_t controle);

// Deletes mix-up `controle` with its vouchers and reverses its stock; its number goes to
// tnumero. Answers the refusal, empty when deleted.
std::string ExcluiInversao(db::Connection& c, TipoInversao tipo, std::int64_t controle);

// A difference is charged to the salesperson when it is a deficit and the setting
// "InversaoDeficitImprimimeAutorizacao" reads exactly "SIM", or a surplus and
// "InversaoSuperavitImprimimeAutorizacao" does.
bool InversaoCobravel(db::Connection& c, const rtl::Decimal& total);

}  // namespace creditos
