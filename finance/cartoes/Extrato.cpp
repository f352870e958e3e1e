/*
 * Reads an acquirer's statement sheet into lines and a period, then matches those lines against
 * `tcartaor`. LeExtrato has one branch per sheet layout, and the branches feed the same row
 * reader, so the applying step needs no knowledge of columns. AplicaExtrato matches by exact sale
 * date and authorisation number, plus the instalment count for GetNet. A payments line must also
 * meet the stored forecast, so the forecasts written earlier decide which instalments it can
 * credit.
 */
#include "finance/cartoes/Extrato.h"

#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"

namespace cartoes {

namespace {

// Characters, not bytes: the positions of the statements count letters such as "ç".
std::vector<std::string> caracteres(const std::string& s) {
  // The lead byte gives the length of a UTF-8 character: "ç" starts with 0xC3, and 0xC3 >> 5 is 6,
  // so two bytes are taken. A byte that fits no pattern counts as one character, which keeps the
  // loop advancing.
  std::vector<std::string> r;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    r.push_back(s.substr(i, n));
    i += n;
  }
  return r;
}
std::size_t tamanho(const std::string& s) { return caracteres(s).size(); }
// Characters `de` to `ate`, counted from 1, both included.
std::string trecho(const std::string& s, std::size_t de, std::size_t ate) {
  // A range reaching past the end is cut short, and one starting past it gives an empty text;
  // neither fails here.
  const auto c = caracteres(s);
  std::string r;
  for (std::size_t i = de; i <= ate && i <= c.size(); ++i) r += c[i - 1];
  return r;
}
rtl::Date data(const std::string& texto) { return rtl::StrToDate(texto); }

// The mark is 21 characters long but 24 bytes, so the cut compared with it has to count
// characters.
const std::string kFimGetNet = "Transações do Período";

}  // namespace

VisaoExtrato VisaoDoExtrato(Extrato e) {
  switch (e) {
    case Extrato::GetNetCaptura: return {'L', 'A'};
    case Extrato::GetNetPagamentos: return {'P', 'A'};
    case Extrato::CieloVendas: return {'L', 'A'};
    case Extrato::CieloPagamentos: return {'P', 'R'};
  }
  return {'L', 'A'};
}

LeituraExtrato LeExtrato(Extrato e, const Planilha& p) {
  LeituraExtrato r;
  // Columns count from 1, and 0 for the document or quantity means that the statement has no such
  // column: the field then stays empty. Both dates are converted before the line is stored, so a
  // bad one adds no half-read line.
  const auto linha = [&](int n, int colData, int colPrev, int colAut, int colDoc, int colQtd) {
    LinhaExtrato l;
    l.linha = n;
    l.data = data(p.celula(n, colData));
    l.previsao = data(p.celula(n, colPrev));
    l.numAut = lib::CompletaZeros6(p.celula(n, colAut));
    if (colDoc) l.numDoc = lib::CompletaZeros6(p.celula(n, colDoc));
    if (colQtd) l.qtdParcela = lib::CompletaZeros2(p.celula(n, colQtd));
    r.linhas.push_back(l);
  };
  switch (e) {
    case Extrato::GetNetCaptura: {
      const std::string periodo = p.celula(5, 2);
      // Two ten-character dates with three characters between them: the first fills 1 to 10, the
      // second 14 to 23.
      r.inicio = data(trecho(periodo, 1, 10));
      r.fim = data(trecho(periodo, 14, 23));
      // The character count of this cell tells two layouts apart: with 29 the sales start at row
      // 13, otherwise at row 7 itself.
      const int inicio = tamanho(p.celula(7, 1)) == 29 ? 13 : 7;
      // The rows end at the totals line; past the last written row there is nothing.
      for (int n = inicio; n <= p.linhas(); ++n) {
        const std::string a = p.celula(n, 1);
        if (n == inicio ? a == kFimGetNet : trecho(a, 1, 21) == kFimGetNet) break;
        linha(n, 1, 4, 7, 8, 10);
      }
      break;
    }
    case Extrato::GetNetPagamentos: {
      const std::string titulo = p.celula(2, 2);
      // The longer title pushes both dates one character to the right.
      const bool longo = tamanho(titulo) == 156;
      r.inicio = data(longo ? trecho(titulo, 97, 106) : trecho(titulo, 96, 105));
      r.fim = data(longo ? trecho(titulo, 110, 119) : trecho(titulo, 109, 118));
      // An empty column 2 ends the statement, while a row lacking only the authorisation number is
      // passed over.
      for (int n = 4; !p.celula(n, 2).empty(); ++n) {
        if (p.celula(n, 9).empty()) continue;
        linha(n, 6, 3, 9, 8, 11);
      }
      break;
    }
    case Extrato::CieloVendas:
    case Extrato::CieloPagamentos: {
      const bool vendas = e == Extrato::CieloVendas;
      const int colData = vendas ? 1 : 6;
      int n = 4;
      // A ten-character date marks a statement row; the first cell of another length ends the
      // reading.
      for (; tamanho(p.celula(n, colData)) == 10; ++n) {
        if (vendas)
          linha(n, 1, 8, 6, 0, 0);
        else
          linha(n, 1, 6, 5, 0, 0);
      }
      if (n > 4) {
        // Rows are taken as newest first: with rows 4 to 6, `n` ends at 7, row 6 gives the start
        // and row 4 the end. For payments this is the payment date, not the sale date.
        r.inicio = data(p.celula(n - 1, colData));
        r.fim = data(p.celula(4, colData));
      }
      break;
    }
  }
  return r;
}

ResultadoImportacao AplicaExtrato(db::Connection& c, Extrato e, const LeituraExtrato& l,
                                  const std::function<void(const LinhaExtrato&)>& progresso) {
  ResultadoImportacao res;
  const bool getnet = e == Extrato::GetNetCaptura || e == Extrato::GetNetPagamentos;
  const bool vendas = e == Extrato::GetNetCaptura || e == Extrato::CieloVendas;
  const std::string qtd = getnet ? " AND QtdParcela = :pQtdParcela" : "";
  db::Transaction t(c);
  for (const auto& x : l.linhas) {
    ++res.linhas;
    if (progresso) progresso(x);
    db::Params p{{"pData", x.data}, {"pNumAut", x.numAut}};
    if (getnet) p.set("pQtdParcela", x.qtdParcela);
    try {
      if (vendas) {
        // The key order makes the first result the lowest `Controle`, the one row that receives
        // the forecast below; FOR UPDATE holds the matches until the transaction ends.
        const auto achados = c.query("SELECT Controle FROM tcartaor WHERE Data = :pData AND NumAut = :pNumAut" + qtd +
                                         " ORDER BY Controle FOR UPDATE",
                                     p);
        if (achados.empty()) continue;
        ++res.encontradas;
        p.set("pConferido", "A");
        res.atualizadas += static_cast<int>(
            c.execute("UPDATE tcartaor SET Conferido = :pConferido WHERE Data = :pData AND NumAut = :pNumAut" + qtd, p)
                .affectedRows);
        c.execute("UPDATE tcartaor SET Previsao = :pPrevisao WHERE Controle = :pControle",
                  {{"pPrevisao", x.previsao}, {"pControle", achados[0]["Controle"].asInt()}});
      } else {
        p.set("pPrevisao", x.previsao);
        p.set("pConcretizado", x.previsao);
        const auto u = c.execute("UPDATE tcartaor SET Concretizado = :pConcretizado WHERE Data = :pData AND Previsao = "
                                 ":pPrevisao AND NumAut = :pNumAut" + qtd,
                                 p);
        // A row credited already on that date counts as found, though nothing changes.
        const auto achados = c.query("SELECT COUNT(*) AS n FROM tcartaor WHERE Data = :pData AND Previsao = :pPrevisao "
                                     "AND NumAut = :pNumAut" + qtd,
                                     p);
        if (achados[0]["n"].asInt() > 0) ++res.encontradas;
        res.atualizadas += static_cast<int>(u.affectedRows);
      }
    } catch (const std::exception& err) {
      // Leaving before the commit keeps none of the earlier lines either, hence the changed count
      // goes back to zero; the other two counts still tell how far the import got.
      res.falha = "Linha " + std::to_string(x.linha) + " Num. Autorização " + x.numAut + ": " + err.what();
      res.atualizadas = 0;
      return res;
    }
  }
  t.commit();
  return res;
}

}  // namespace cartoes
