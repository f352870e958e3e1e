/*
 * Records, replaces and deletes product mix-ups, keeping stock and vouchers in step with the
 * stored rows. A save takes back what the earlier version did, writes the new rows, applies their
 * stock movements and last tries the voucher, which reads its total from the row just inserted; a
 * deletion takes back and files the number. The writing helpers neither begin nor commit: they
 * rely on the transaction opened by GravaInversao or ExcluiInversao. The lookups and
 * ConfereProdutos only read, and GravaInversao does not call those checks itself, so they have to
 * run before it.
 */
#include "sales/credits/Inversao.h"

#include "lib/ConsultaCampo.h"
#include "lib/Numeracao.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"

namespace creditos {

namespace {

// What differs between the two kinds. The table name is joined into SQL text because a name cannot
// be bound as a parameter, so it has to stay a constant from here.
struct Tipo {
  const char* tabela;
  const char* documento;
  const char* historico;  // the voucher's history before the origin
  const char* semRegistro;
};
constexpr Tipo kSimples{"tinversao", "INV", "[Vale gerado automaticamente a partir de uma inversão cujo origem foi ",
                        "Não foi possivel localizar a inversão."};
constexpr Tipo kEspecial{"tinv", "INV-E",
                         "[Vale gerado automaticamente a partir de uma inversão especial cujo origem foi ",
                         "Não foi possivel localizar a inversão especial."};
const Tipo& de(TipoInversao t) { return t == TipoInversao::Simples ? kSimples : kEspecial; }

// A missing date is bound as SQL NULL, which keeps an unsettled mix-up, and the voucher copied
// from it, matching Quitacao IS NULL.
db::Param dataOuNulo(const std::optional<rtl::Date>& d) { return d ? db::Param(*d) : db::Param(nullptr); }
db::Param dataOuNulo(const db::Field& f) { return f.isNull() ? db::Param(nullptr) : db::Param(f.asDate()); }

// Stock moves relative to what is stored when the statement runs; a product that is not
// in the registry is skipped.
void moveEstoque(db::Connection& c, std::int64_t produto, const rtl::Decimal& q) {
  if (produto <= 0 || q.isZero()) return;
  // COALESCE counts an unset stock as 0; without it NULL plus a quantity would stay NULL and the
  // movement would be lost.
  c.execute("UPDATE tproduto SET Qtd = COALESCE(Qtd, 0) + :pQ WHERE Controle = :pC", {{"pQ", q.sql()}, {"pC", produto}});
}

// What a saved mix-up moved: the wrong product back in, each right product out. Undoing
// moves the other way.
struct Movimento {
  std::int64_t produto;
  // Signed: positive goes into stock, negative comes out.
  rtl::Decimal q;
};
// Two entries per right product, so the wrong one gets back the sum. Wrong 7 with right products 8
// (quantity 2) and 9 (quantity 1) gives 7 +2, 8 -2, 7 +1, 9 -1: product 7 gains 3 in all.
std::vector<Movimento> movimentos(std::int64_t errado, const std::vector<std::pair<std::int64_t, rtl::Decimal>>& certos) {
  std::vector<Movimento> m;
  for (const auto& [certo, q] : certos) {
    m.push_back({errado, q});
    m.push_back({certo, -q});
  }
  return m;
}

// Throws instead of answering an empty number, so the save is abandoned before its commit rather
// than leaving a voucher without a number.
std::string numeroVale(db::Connection& c) {
  const std::string n = lib::RetornaNumeroSequencial(c, "tvale", "Documento", "VL");
  if (n.empty()) throw db::Error("numeração do vale indisponível");
  return n;
}

// The row `controle` locked, its number, wrong product and what it moved.
struct Antigo {
  std::string numero;
  std::vector<Movimento> estoque;
};
// FOR UPDATE holds the row until the transaction ends, so two users altering the same mix-up
// cannot both reverse its stock. Nothing is answered when the row is gone. Must run before
// removeAntigo, because the quantities to reverse exist only in the rows that one deletes.
std::optional<Antigo> leAntigo(db::Connection& c, TipoInversao tipo, std::int64_t controle) {
  const Tipo& t = de(tipo);
  const auto r = c.query(std::string("SELECT * FROM ") + t.tabela + " WHERE Controle = :pC FOR UPDATE", {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  Antigo a;
  a.numero = r[0]["Numero"].asString();
  const std::int64_t errado = r[0]["NumMaterialErrado"].asInt();
  std::vector<std::pair<std::int64_t, rtl::Decimal>> certos;
  if (tipo == TipoInversao::Simples) {
    certos.push_back({r[0]["NumMaterialCerto"].asInt(), r[0]["Quantidade"].asDecimal()});
  } else {
    // The items hang on the mix-up's number, not on its Controle.
    for (const auto& i : c.query("SELECT NumMaterial, Quantidade FROM titeminv WHERE Documento = 'INV-E' AND Numero = "
                                 ":pN ORDER BY NumItem FOR UPDATE",
                                 {{"pN", a.numero}}))
      certos.push_back({i["NumMaterial"].asInt(), i["Quantidade"].asDecimal()});
  }
  a.estoque = movimentos(errado, certos);
  return a;
}

// The old mix-up gone: its vouchers, its rows and its stock effect.
void removeAntigo(db::Connection& c, TipoInversao tipo, std::int64_t controle, const Antigo& a) {
  const Tipo& t = de(tipo);
  // Document and number together identify the origin: a single and a special mix-up may share a
  // number, and only the voucher of this kind may go.
  c.execute("DELETE FROM tvale WHERE DocOrigem = :pD AND NumOrigem = :pN", {{"pD", t.documento}, {"pN", a.numero}});
  if (tipo == TipoInversao::Simples) {
    c.execute("DELETE FROM tinversao WHERE Controle = :pC", {{"pC", controle}});
  } else {
    c.execute("DELETE FROM titeminv WHERE Documento = 'INV-E' AND Numero = :pN", {{"pN", a.numero}});
    c.execute("DELETE FROM tinv WHERE Documento = 'INV-E' AND Numero = :pN", {{"pN", a.numero}});
  }
  // The sign is flipped to undo: a right product that went out with -2 comes back with +2.
  for (const auto& m : a.estoque) moveEstoque(c, m.produto, -m.q);
}

// The voucher of a chargeable mix-up, read back by its number.
void geraVale(db::Connection& c, TipoInversao tipo, const std::string& numero, std::int64_t vendedor,
              ResultadoInversao& res) {
  // Missing data only sets `aviso` and returns, so the mix-up is still saved without a voucher.
  // The employee is looked up before the chargeable test, so the warning can also appear for a
  // difference that would not be charged.
  const Tipo& t = de(tipo);
  // Goes from salesperson to user to employee. No row means the salesperson has no linked user; a
  // null ControleFunc means that user has no employee.
  const auto f = c.query("SELECT tusuario.Controle AS ControleUsuario, tusuario.Nome AS NomeUsuario, tvend.Controle AS "
                         "ControleVend, tvend.Nome AS NomeVend, tfunc.Controle AS ControleFunc, tfunc.Nome AS NomeFunc "
                         "FROM tusuario LEFT JOIN tvend ON tusuario.Controle = tvend.Usuario LEFT JOIN tfunc ON "
                         "tusuario.Controle = tfunc.Usuario WHERE tvend.Controle = :pV",
                         {{"pV", vendedor}});
  if (f.empty() || f[0]["ControleFunc"].isNull()) {
    res.aviso = "Não foi possivel localizar o funcionario para gerar Vale.";
    return;
  }
  // Sees the row GravaInversao has just inserted, although not yet committed, because it runs on
  // the same connection.
  const auto r = c.query(std::string("SELECT Emissao, Vencimento, Quitacao, Total, DocOrigem, NumOrigem FROM ") +
                             t.tabela + " WHERE Documento = :pD AND Numero = :pN",
                         {{"pD", t.documento}, {"pN", numero}});
  if (r.empty()) {
    res.aviso = t.semRegistro;
    return;
  }
  const auto& l = r[0];
  const rtl::Decimal total = l["Total"].asDecimal();
  if (!InversaoCobravel(c, total)) return;
  // The number is drawn only once a voucher is certain, so an uncharged difference uses none up.
  res.vale = numeroVale(c);
  // The voucher carries the amount without its sign: totals of -12.50 and 12.50 both become 12.50.
  // DocOrigem and NumOrigem point to the mix-up, which is how removeAntigo finds the voucher
  // later; the sale itself is named only in the history.
  c.execute("INSERT INTO tvale (Funcionario, Documento, Numero, Emissao, DocOrigem, NumOrigem, Descricao, NumParcela, "
            "QtdParcela, Total, Vencimento, Quitacao, Historico) VALUES (:pF, 'VL', :pN, :pE, :pDO, :pNO, :pD, '01', "
            "'01', :pT, :pV, :pQ, :pH)",
            {{"pF", f[0]["ControleFunc"].asInt()},
             {"pN", res.vale},
             {"pE", dataOuNulo(l["Emissao"])},
             {"pDO", t.documento},
             {"pNO", numero},
             {"pD", "inversão de produtos que equivocadamente realizei"},
             {"pT", (total.isNegative() ? -total : total).sql()},
             {"pV", dataOuNulo(l["Vencimento"])},
             {"pQ", dataOuNulo(l["Quitacao"])},
             {"pH", t.historico + l["DocOrigem"].asString() + " " + l["NumOrigem"].asString() + "]"}});
}

}  // namespace

// Rounding each product first could shift a cent. Prices 1.25 and 1.00 with quantity 0.333 give
// about 0.416 less 0.333, so 0.08; rounded separately they would give 0.42 less 0.33, so 0.09.
rtl::Decimal DiferencaInversao(const rtl::Decimal& precoErrado, const rtl::Decimal& precoCerto, const rtl::Decimal& q) {
  return (precoErrado.times(q, 4) - precoCerto.times(q, 4)).round(2);
}

std::vector<ItemVendaInversao> ItensVendaInversao(db::Connection& c, const std::string& numOrigem) {
  std::vector<ItemVendaInversao> itens;
  for (const auto& l : c.query("SELECT NumMaterial, Produto, Quantidade FROM titemvenda WHERE Numero = :pN ORDER BY "
                               "Produto, Controle",
                               {{"pN", numOrigem}}))
    itens.push_back({l["NumMaterial"].asInt(), l["Produto"].asString(), l["Quantidade"].asDecimal()});
  return itens;
}

// When several rows carry the number, the lowest Controle decides, so the answer is repeatable.
std::int64_t VendedorVenda(db::Connection& c, const std::string& numOrigem) {
  const auto r = c.query("SELECT Vendedor FROM tvenda WHERE Numero = :pN ORDER BY Controle LIMIT 1", {{"pN", numOrigem}});
  return r.empty() ? 0 : r[0]["Vendedor"].asInt();
}

std::int64_t VendedorDoUsuario(db::Connection& c, std::int64_t usuario) {
  const auto r = c.query("SELECT Controle FROM tvend WHERE Usuario = :pU ORDER BY Controle LIMIT 1", {{"pU", usuario}});
  return r.empty() ? 0 : r[0]["Controle"].asInt();
}

namespace {

// Both product queries must select these four columns. A null price stays empty, which lets
// ConfereProdutos tell a missing price from a price of zero.
ProdutoInversao deLinha(const db::Row& l) {
  ProdutoInversao p;
  p.controle = l["Controle"].asInt();
  p.nome = l["Produto"].asString();
  if (!l["Venda"].isNull()) p.venda = l["Venda"].asDecimal();
  p.grupo = l["Grupo"].asString();
  return p;
}

}  // namespace

std::optional<ProdutoInversao> LocalizaProdutoInversao(db::Connection& c, const std::string& texto) {
  if (texto.empty()) return std::nullopt;
  db::Params p{{"pT", texto}};
  std::string onde = "tproduto.CodigoFornecedor = :pT OR tproduto.Produto = :pT";
  // Eighteen digits always fit a 64-bit integer, so stoll cannot overflow; longer digit strings
  // are matched only as supplier code or name. `pN` is bound only when the condition names it.
  if (lib::ContemSomenteNumeros(texto) && texto.size() <= 18) {
    onde = "tproduto.Controle = :pN OR tproduto.CodigoBarras = :pT OR " + onde;
    p.set("pN", std::stoll(texto));
  }
  const auto r = c.query("SELECT tproduto.Controle, tproduto.Produto, tproduto.Venda, tproduto.Grupo FROM tproduto LEFT "
                         "JOIN titemcompra ON titemcompra.Produto = tproduto.Controle WHERE " +
                             onde + " ORDER BY titemcompra.Controle DESC LIMIT 1",
                         p);
  if (r.empty()) return std::nullopt;
  return deLinha(r[0]);
}

std::optional<ProdutoInversao> ProdutoPorControle(db::Connection& c, std::int64_t controle) {
  const auto r =
      c.query("SELECT Controle, Produto, Venda, Grupo FROM tproduto WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  return deLinha(r[0]);
}

std::optional<Recusa> ConfereProdutos(db::Connection& c, std::int64_t errado, const std::string& certo,
                                      bool mesmoGrupo, const char* semCodigo,
                                      const std::optional<rtl::Decimal>* quantidade) {
  const char* campoCerto = "EditCodigo";
  if (errado < 1) return Recusa{"O Produto errado tem que ser preenchido.", "DBProdutoErrado"};
  if (certo.empty()) return Recusa{semCodigo, campoCerto};
  if (certo == std::to_string(errado)) return Recusa{"O Produto errado e o certo são os mesmos.", campoCerto};
  // A null pointer skips this check; a pointer to an empty optional is refused like a zero
  // quantity.
  if (quantidade && (!*quantidade || !(*quantidade)->isPositive()))
    return Recusa{"A Quantidade tem que ser maior que 0.", "EditQtd"};
  const auto e = ProdutoPorControle(c, errado);
  // The text is read as the product's Controle only, not as a bar code or supplier code.
  const auto k = lib::ContemSomenteNumeros(certo) && certo.size() <= 18 ? ProdutoPorControle(c, std::stoll(certo))
                                                                         : std::nullopt;
  // An unknown product counts as having an empty group, so it may be refused here; otherwise the
  // price checks below catch it.
  if (mesmoGrupo && (e ? e->grupo : "") != (k ? k->grupo : ""))
    return Recusa{"Inversão permitida somente para produtos do mesmo grupo.", campoCerto};
  // Without a sale price there is no difference to charge: said, never guessed.
  if (!e || !e->venda)
    return Recusa{"O Produto errado não possui preço de venda no cadastro de produtos.", "DBProdutoErrado"};
  if (!k || !k->venda)
    return Recusa{"O Produto certo não possui preço de venda no cadastro de produtos.", campoCerto};
  return std::nullopt;
}

// A zero difference is not charged, whatever the settings say.
bool InversaoCobravel(db::Connection& c, const rtl::Decimal& total) {
  if (total.isNegative()) return lib::RetornaConfiguracao(c, "InversaoDeficitImprimimeAutorizacao") == "SIM";
  if (total.isPositive()) return lib::RetornaConfiguracao(c, "InversaoSuperavitImprimimeAutorizacao") == "SIM";
  return false;
}

ResultadoInversao GravaInversao(db::Connection& c, TipoInversao tipo, const Inversao& inv, std::int64_t controle) {
  const Tipo& t = de(tipo);
  ResultadoInversao res;
  db::Transaction tr(c);
  if (controle > 0) {
    const auto a = leAntigo(c, tipo, controle);
    if (!a) {
      res.recusa = Recusa{"O Registro que você selecionou não existe no banco de dados.", ""};
      return res;
    }
    // Has to come before the inserts: the new rows reuse this number, and the deletions go by
    // number, so run later they would take the new rows too.
    removeAntigo(c, tipo, controle, *a);
    res.numero = a->numero;
  } else {
    res.numero = tipo == TipoInversao::Simples ? lib::RetornaNumeroSequencialINV(c) : lib::RetornaNumeroSequencialINVE(c);
  }
  db::Params p{{"pD", t.documento},
               {"pN", res.numero},
               {"pV", inv.vendedor},
               {"pE", inv.emissao},
               {"pVe", inv.vencimento},
               {"pQ", dataOuNulo(inv.quitacao)},
               {"pO", inv.numOrigem},
               {"pW", inv.errado}};
  std::vector<std::pair<std::int64_t, rtl::Decimal>> certos;
  if (tipo == TipoInversao::Simples) {
    p.set("pT", inv.total.sql()).set("pR", inv.certo).set("pQt", inv.quantidade.sql());
    c.execute("INSERT INTO tinversao (Vendedor, Emissao, Vencimento, Quitacao, Documento, Numero, Total, DocOrigem, "
              "NumOrigem, NumMaterialErrado, NumMaterialCerto, Quantidade) VALUES (:pV, :pE, :pVe, :pQ, :pD, :pN, :pT, "
              "'NC', :pO, :pW, :pR, :pQt)",
              p);
    certos.push_back({inv.certo, inv.quantidade});
  } else {
    // The special total is summed from the items and `inv.total` is ignored: differences of -7.50
    // and 2.00 store -5.50.
    rtl::Decimal total;
    for (const auto& i : inv.itens) total += i.diferenca;
    p.set("pT", total.sql());
    c.execute("INSERT INTO tinv (Vendedor, Emissao, Vencimento, Quitacao, Documento, Numero, Total, DocOrigem, "
              "NumOrigem, NumMaterialErrado) VALUES (:pV, :pE, :pVe, :pQ, :pD, :pN, :pT, 'NC', :pO, :pW)",
              p);
    int n = 0;
    for (const auto& i : inv.itens) {
      c.execute("INSERT INTO titeminv (Documento, Numero, Data, NumMaterial, Produto, Quantidade, Venda, VendaErrado, "
                "Diferenca, NumItem) VALUES ('INV-E', :pN, :pE, :pM, :pP, :pQ, :pV, :pVE, :pDf, :pI)",
                {{"pN", res.numero},
                 {"pE", inv.emissao},
                 {"pM", i.numMaterial},
                 {"pP", i.produto.substr(0, 120)},
                 {"pQ", i.quantidade.sql()},
                 {"pV", i.venda.sql()},
                 {"pVE", i.vendaErrado.sql()},
                 {"pDf", i.diferenca.sql()},
                 {"pI", ++n}});
      certos.push_back({i.numMaterial, i.quantidade});
    }
  }
  // Adds to the reversal already done: altering a quantity from 2 to 3 moves the wrong product by
  // -2 and then +3, a net +1.
  for (const auto& m : movimentos(inv.errado, certos)) moveEstoque(c, m.produto, m.q);
  // Needs the mix-up row in place and runs before the commit, so a failure here undoes the whole
  // save.
  geraVale(c, tipo, res.numero, inv.vendedor, res);
  tr.commit();
  return res;
}

std::string ExcluiInversao(db::Connection& c, TipoInversao tipo, std::int64_t controle) {
  db::Transaction tr(c);
  const auto a = leAntigo(c, tipo, controle);
  if (!a) return "O Registro que você selecionou não existe no banco de dados.";
  removeAntigo(c, tipo, controle, *a);
  // Filed in the same transaction as the deletion, so the number is not offered again while its
  // mix-up still exists.
  if (!a->numero.empty())
    c.execute("INSERT INTO tnumero (Documento, Numero) VALUES (:pD, :pN)", {{"pD", de(tipo).documento}, {"pN", a->numero}});
  tr.commit();
  return {};
}

}  // namespace creditos
