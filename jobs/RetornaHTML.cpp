/*
 * Builds complete HTML e-mail bodies as strings. Each public builder reads the company row and its
 * customer's or document's rows, puts together the middle blocks as closed tables, and passes them
 * to pagina, which adds the header, the closing bands and the outer tags. No state outlives a
 * call: the connection and the context are handed down as arguments. The helpers for tables, cells
 * and the page insert the text they receive as it is, so a caller must escape stored text before
 * passing it on.
 */
#include "jobs/RetornaHTML.h"

#include "lib/ConsultaCampo.h"
#include "lib/date_helpers.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/rtl/decimal.h"

#include <stdexcept>

using rtl::Decimal;

namespace jobs {
namespace {

// Values are held unescaped; pagina escapes them when it writes the header. The address and city
// lines are already composed, and an Empresa left at its defaults still yields a page, with the
// maker's link and the default logo.
struct Empresa {
  std::string site, nome, endereco, cidade;
  bool logotipo = false;
};

// Turns NULL into an empty string so that the result can be concatenated. Where NULL has a meaning
// of its own, as with Ativo or MovSucata, the callers test isNull on the field instead.
std::string s(const db::Row& r, const char* campo) { return r[campo].isNull() ? std::string() : r[campo].asString(); }

// The flag picks one of two layouts. With street "Rua A", number 10, no complement and district
// Centro, true gives "Rua A 10  - Centro" and false gives "Rua A Nº 10  - Centro"; the doubled
// blank left by the empty complement collapses when the HTML is shown. Only the true layout adds
// the mobile number to the city line.
Empresa empresa(db::Connection& c, bool comCelular) {
  Empresa e;
  // Only the presence of a logo is asked for, so the image bytes are not transferred. A NULL logo
  // gives 0 and not NULL, because the first half of the AND is already false. The ordering makes
  // the choice of row stable if the table holds several.
  const auto r = c.query(
      "SELECT Site, Empresa, Logotipo IS NOT NULL AND LENGTH(Logotipo) > 0 AS TemLogo, Rua, Numero, Complemento, "
      "Bairro, Cidade, Estado, Telefone, Celular FROM tempresa ORDER BY Controle LIMIT 1");
  if (r.empty()) return e;
  const auto& l = r[0];
  e.site = s(l, "Site");
  e.nome = s(l, "Empresa");
  e.logotipo = l["TemLogo"].asString() == "1";
  if (comCelular) {
    std::string end = s(l, "Rua");
    for (const char* parte : {"Numero", "Complemento"}) end += " " + s(l, parte);
    e.endereco = end + " - " + s(l, "Bairro");
    e.cidade = s(l, "Cidade") + " - " + s(l, "Estado") + " " + lib::MascaraTelefone(s(l, "Telefone")) + " " +
               lib::MascaraCelular(s(l, "Celular"));
  } else {
    e.endereco = s(l, "Rua") + " Nº " + s(l, "Numero") + " " + s(l, "Complemento") + " - " + s(l, "Bairro");
    e.cidade = s(l, "Cidade") + " - " + s(l, "Estado") + " - " + lib::MascaraTelefone(s(l, "Telefone"));
  }
  return e;
}

// Returns the opening tag only: whoever calls it must also write the rows and the closing tag, or
// the tables after it nest wrongly.
std::string tabela(const char* fundo, int borda = 0, const char* cor = "Blue") {
  return std::string("<table width=\"600\" border=\"") + std::to_string(borda) +
         "\" align=\"center\" cellpadding=\"0\" cellspacing=\"2\" bgcolor=\"" + fundo + "\" bordercolor=\"" + cor +
         "\">";
}

// Chooses among three image addresses: the default picture when the company has no logo, a folder
// named by the first six digits of the installation code, or a folder named by macAddress. The
// result is not escaped; pagina does that.
std::string logo(const Empresa& e, const ContextoHTML& x) {
  if (!e.logotipo) return x.siteFabricante + "/cli/logovelumarintopadrao.jpg";
  // Both tests must hold before the code is used as a folder. A valid 14-digit code beginning with
  // 123456 gives /cli/123456/, while a code of another length falls through to the /dem/ folder.
  if (lib::VerificaCNPJNumerico(x.CodigoInstalacao) && x.CodigoInstalacao.size() == 14)
    return x.siteFabricante + "/cli/" + x.CodigoInstalacao.substr(0, 6) + "/logovelumarinto.jpg";
  return x.siteFabricante + "/dem/" + x.macAddress + "/logovelumarinto.jpg";
}

// The page around `blocos`: header with `titulo`, the blocks, the bands, the closing.
// `listagem`: the maintenance and document bodies, whose headline is smaller and justified
// and whose green band shows only when `rodapeVerde`.
std::string pagina(const Empresa& e, const ContextoHTML& x, const char* fundo, const std::string& titulo,
                   const std::string& blocos, bool listagem = false, bool rodapeVerde = true) {
  // Goes into alt attributes without escaping, in the header when there is no site and again in
  // the maker's band, so it must stay free of quotes and markup characters.
  const std::string alt = "Conheca a Vorlen Zeradodedav desenvolvimento de sistemas";
  std::string h;
  // Ends each piece with CR LF. The blocks are appended without it because they carry their own
  // line ends.
  auto linha = [&h](const std::string& t) { h += t + "\r\n"; };
  linha("<HTML>");
  linha("<HEAD>");
  linha("<TITLE> Vorlen Zeradodedav </TITLE>");
  linha("</HEAD>");
  linha("<BODY>");
  linha("<!--Tabela Principal do corpo do e-mail-->");
  // This outer table and its single cell stay open around everything that follows, and are closed
  // just before the end of the body.
  linha(tabela(fundo, 1, "#F0F0F0") + "<tr><td>");
  linha("<!--Cabecalho-->");
  linha(tabela(fundo) + "<tr>");
  const std::string link = e.site.empty() ? EscapaHTML(x.siteFabricante) : "http://" + EscapaHTML(e.site);
  const std::string textoAlt = e.site.empty() ? alt : "Acesse nosso site " + EscapaHTML(e.nome);
  linha("<td width=\"150\" height=\"150\" align=\"center\"><a href=\"" + link + "\" target=\"_blank\"><img src=\"" +
        EscapaHTML(logo(e, x)) + "\" width=\"150\" height=\"150\" alt=\"" + textoAlt + "\"></a></td>");
  linha("<td width=\"450\" height=\"150\"><table border=\"0\" bordercolor=\"Blue\">");
  linha("<tr><td width=\"450\" height=\"40\" valign=\"top\"><font face=\"Arial\" size=\"5\" color=\"#003399\"><b><i>" +
        EscapaHTML(e.nome) + "</i></b></font></td></tr>");
  linha("<tr><td width=\"450\" height=\"25\" valign=\"top\"><font face=\"Arial\" size=\"3\" color=\"#000000\">" +
        EscapaHTML(e.endereco) + "</font></td></tr>");
  linha("<tr><td width=\"450\" height=\"30\" valign=\"top\"><font face=\"Arial\" size=\"3\" color=\"#000000\">" +
        EscapaHTML(e.cidade) + "</font></td></tr>");
  // The title is inserted as markup. Callers pass literals or escape the variable parts first, as
  // RetornaHTMLDocumento does with the kind and number.
  linha(std::string("<tr><td width=\"450\" height=\"40\"") + (listagem ? " align=\"justify\"" : "") +
        "><font face=\"Arial\" size=\"" + (listagem ? "4" : "5") + "\" color=\"#003399\"><b><i>" + titulo +
        "</i></b></font></td></tr>");
  linha("</table></td></tr></table>");
  // The blocks must be balanced: a table left open here would swallow the bands below.
  h += blocos;
  linha("<br>");
  // Only RetornaHTMLDocumento can turn this band off, which it does for a document without a
  // plate.
  if (rodapeVerde) {
    linha("<!--Linha do Rodape-->");
    linha(tabela("#7FBA00"));
    for (const char* t : {"Cuide da segurança de sua familia faça manutenção regularmente em seu veiculo",
                          "Lembre-se manutenção preventiva, sempre melhor negocio, aguardamos sua visita"})
      linha(std::string("<tr><td width=\"600\" height=\"30\"><font face=\"Arial\" size=\"3\" color=\"#FFFFFF\">") +
            t + "</font></td></tr>");
    linha("</table>");
  }
  linha("<!--Linha da Propaganda Vorlen-->");
  linha(tabela(fundo) + "<tr><td width=\"25\" height=\"25\"><a href=\"" + EscapaHTML(x.siteFabricante) +
        "\" target=\"_blank\"><img src=\"" + EscapaHTML(x.siteFabricante) +
        "/imagen/vorlen40x40.jpg\" width=\"40\" height=\"40\" alt=\"" + alt + "\"></a></td>");
  linha("<td width=\"575\" height=\"25\" align=\"justify\"><font face=\"Arial\" size=\"2\" color=\"#003399\">Vorlen "
        "Sistema o melhor software para gestão de sua empresa, teste gratis, baixe agora. " +
        EscapaHTML(x.telefoneSuporte) + " Emite NF-e, NFC-e, SAT CF-e, MFE CF-e, NFS-e com suporte.</font></td></tr>");
  linha("</table>");
  linha("</td></tr></table>");
  linha("</BODY>");
  linha("</HTML>");
  linha("<br>");
  return h;
}

// Common body of the birthday and welcome messages. The one flag selects the background, greeting,
// picture, title and also the company layout, so the welcome page shows the mobile number and the
// birthday page does not.
std::string corpo(db::Connection& c, std::int64_t cliente, const ContextoHTML& x, bool boasVindas) {
  const Empresa e = empresa(c, boasVindas);
  const char* fundo = boasVindas ? "#F0F0F0" : "#FFFFFF";
  // Escaping comes last, so that the cut at the first blank and the capitalisation work on the raw
  // name and not on an entity such as &#39;.
  const std::string nome =
      EscapaHTML(PrimeiroNome(lib::RetornaValorCampo(c, "Nome", "tcli", "Controle", std::to_string(cliente))));
  std::string b;
  b += "<br>\r\n<!--Mensagem com nome do cliente-->\r\n" + tabela(fundo) +
       "<tr><td width=\"600\" height=\"30\" valign=\"top\" align=\"justify\"><font face=\"Arial\" size=\"4\" "
       "color=\"#000000\"><b>Olá " +
       nome + (boasVindas ? ", quero lhe desejar boas-vindas." : ", quero lhe desejar um Feliz Aniversario, Parabens.") +
       "</b></font></td></tr></table>\r\n<br>\r\n";
  b += boasVindas ? "<!--Linha da imagem principal de boas vindas-->\r\n"
                  : "<!--Linha da imagem principal de aniversariante-->\r\n";
  // Each alternative also closes the src attribute opened before it, so a replacement must start
  // with the picture's path and end the tag.
  b += tabela(fundo) + "<tr><td width=\"600\" height=\"450\"><img src=\"" + EscapaHTML(x.siteFabricante) +
       (boasVindas ? "/imagen/bemvindo.jpg\" width=\"600\" height=\"450\" alt=\"Bem Vindo.\">"
                   : "/imagen/felizaniversario.jpg\" width=\"600\" height=\"450\" alt=\"Feliz Aniversario, Parabens.\">") +
       "</td></tr></table>\r\n";
  return pagina(e, x, fundo, boasVindas ? "Seja bem-vindo! " : "Feliz Aniversario, Parabens amigo!", b);
}

}  // namespace

// Works byte by byte, which is sound for UTF-8 because the bytes of accented letters never equal
// these five ASCII characters. Applying it twice changes the text again: "<" becomes "&lt;" and
// then "&amp;lt;". Both kinds of quote are covered since results are also placed inside
// attributes.
std::string EscapaHTML(const std::string& t) {
  std::string r;
  for (char ch : t) switch (ch) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      case '\'': r += "&#39;"; break;
      default: r += ch;
    }
  return r;
}

// A name without a blank is used whole. The cut is at the very first blank, so a name that begins
// with one gives an empty result; names are expected without leading blanks.
std::string PrimeiroNome(const std::string& nome) {
  const auto p = nome.find(' ');
  return lib::PrimeiraLetraMaiuscula(p == std::string::npos ? nome : nome.substr(0, p));
}

std::string RetornaHTMLAniversariante(db::Connection& c, std::int64_t cliente, const ContextoHTML& x) {
  return corpo(c, cliente, x, false);
}
std::string RetornaHTMLBoasVindas(db::Connection& c, std::int64_t cliente, const ContextoHTML& x) {
  return corpo(c, cliente, x, true);
}

// Does not go through corpo: it combines the grey background with the company layout without
// mobile number, and its greeting names the month. Only the month of `hoje` is used, and the clock
// is not read here.
std::string RetornaHTMLPromocao(db::Connection& c, std::int64_t cliente, const rtl::Date& hoje, const ContextoHTML& x) {
  const Empresa e = empresa(c, false);
  const char* fundo = "#F0F0F0";
  const std::string nome =
      EscapaHTML(PrimeiroNome(lib::RetornaValorCampo(c, "Nome", "tcli", "Controle", std::to_string(cliente))));
  std::string b;
  b += "<br>\r\n<!--Mensagem com nome do cliente-->\r\n" + tabela(fundo) +
       "<tr><td width=\"600\" height=\"30\" valign=\"top\"><font face=\"Arial\" size=\"4\" color=\"#000000\"><b>"
       "<p align=\"justify\">Olá " +
       nome + ", quero lhe avisar que neste mês de " + lib::RetornaNomeMes(hoje.month) +
       " temos diversas promoções, venha conferir e aproveite por tempo limitado.</p></b></font></td></tr></table>\r\n";
  b += "<!--Linha da imagem principal de promocao-->\r\n";
  b += tabela(fundo) + "<tr><td width=\"600\" height=\"600\" align=\"center\"><img src=\"" +
       EscapaHTML(x.siteFabricante) +
       "/imagen/promocao.jpg\" width=\"600\" height=\"600\" alt=\"Promocao por tempo limitado\" align=\"left\">"
       "</td></tr></table>\r\n";
  return pagina(e, x, fundo, "Promoção por tempo limitado, vem...", b);
}

}  // namespace jobs

namespace jobs {
namespace {

// Amounts are shown with two places, whereas quantities use shortest().
std::string dinheiro(const db::Field& f) { return f.asDecimal().display(2); }

// Takes finished cells. The callers choose widths that add up to the table's 600 pixels, for
// example 470 + 130 or 150 + 310 + 140.
std::string faixaCinza(const std::string& celulas) {
  return tabela("#F0F0F0") + "<tr>" + celulas + "</tr></table>\r\n";
}
// The text is inserted as markup, so stored values must be escaped by the caller. A null alignment
// leaves the attribute out.
std::string celula(int largura, int altura, const std::string& texto, const char* alinha = nullptr) {
  return "<td width=\"" + std::to_string(largura) + "\" height=\"" + std::to_string(altura) + "\"" +
         (alinha ? std::string(" align=\"") + alinha + "\"" : std::string()) +
         "><font face=\"Arial\" size=\"3\" color=\"#003399\">" + texto + "</font></td>";
}

// "Servico: " for a product whose SPED item type starts with "09", "Produto: " otherwise.
std::string rotuloItem(db::Connection& c, const db::Field& material) {
  // A row without a material number skips the lookup and keeps an empty type, which compares
  // unequal to "09" without throwing and is therefore labelled as a product.
  const std::string tipo =
      material.isNull() ? std::string()
                        : lib::RetornaValorCampo(c, "TipoItemSped", "tproduto", "Controle", material.asString());
  return tipo.compare(0, 2, "09") == 0 ? "Servico: " : "Produto: ";
}

// The NULL test comes first so that asDate is not called on a missing date; the label before it is
// then followed by nothing.
std::string dataBr(const db::Field& f) { return f.isNull() ? std::string() : rtl::DateToStr(f.asDate()); }

}  // namespace

// One joined query returns the header repeated on each item row: the header values are read from
// the first row and the items from all of them. `documento` is both the choice of tables and the
// value matched in the Documento column.
std::string RetornaHTMLDocumento(db::Connection& c, const std::string& documento, const std::string& numero,
                                 const ContextoHTML& x) {
  std::string sql;
  // The trailing underscore is needed because compl is a reserved alternative token in C++.
  const bool venda = documento == "NC", orc = documento == "ORC", compl_ = documento == "CPT";
  if (venda || orc) {
    const std::string cab = venda ? "tvenda" : "torc", it = venda ? "titemvenda" : "titemorc";
    // Only fixed table names are concatenated; the kind and number are bound. The header's total
    // is renamed TotalGeral so that it does not collide with the item's Total. MovSucata is
    // selected for sales alone, so it may be read only under `venda`.
    sql = "SELECT " + cab + ".Cliente," + cab + ".Vendedor," + cab + ".Placa," + cab + ".Obs," + cab + ".Veiculo," +
          cab + ".Km," + cab + ".Valor," + cab + ".Desconto," + cab + ".Total as TotalGeral," + it + ".Custo," + it +
          ".Quantidade," + it + ".Total," + it + ".Data," + it + ".Agendamento," + it + ".NumMaterial," + it +
          ".Produto," + it + ".VlrDesconto," + (venda ? it + ".MovSucata," : std::string()) +
          "tproduto.Controle,tproduto.Durabilidade FROM " + cab + " LEFT JOIN " + it + " ON (" + cab +
          ".Documento=" + it + ".Documento And " + cab + ".Numero=" + it + ".Numero) LEFT JOIN tproduto ON " + it +
          ".NumMaterial=tproduto.Controle WHERE " + cab + ".Documento = :pD And " + cab + ".Numero = :pN";
  } else if (compl_) {
    // The recipient is returned under the name Cliente so that the code below can share one path.
    // This query has no plate, vehicle, Km or Agendamento columns, so reads of those must stay
    // guarded.
    sql = "SELECT tcompl.Destinatario as Cliente,tcompl.Vendedor,tcompl.Valor,tcompl.Desconto,tcompl.Total as "
          "TotalGeral,tcompl.Obs,titemcompl.Custo,titemcompl.Quantidade,titemcompl.Total,titemcompl.Data,"
          "titemcompl.NumMaterial,titemcompl.Produto,titemcompl.VlrDesconto, tproduto.Controle,tproduto.Durabilidade "
          "FROM tcompl LEFT JOIN titemcompl ON (tcompl.Documento=titemcompl.Documento And "
          "tcompl.Numero=titemcompl.Numero) LEFT JOIN tproduto ON titemcompl.NumMaterial=tproduto.Controle WHERE "
          "tcompl.Documento = :pD And tcompl.Numero = :pN";
  } else {
    throw std::invalid_argument("Tipo de documento desconhecido: " + documento);
  }
  const auto linhas = c.query(sql, {{"pD", documento}, {"pN", numero}});
  // The left joins keep a header that has no items, as one row with NULL item columns, so an empty
  // result means that the header itself does not exist.
  if (linhas.empty()) throw std::runtime_error("Documento " + documento + " " + numero + " não encontrado.");
  const auto& l0 = linhas[0];
  const Empresa e = empresa(c, false);
  const std::string titulo =
      "PARA SUA COMODIDADE SEGUE A LISTAGEM DO DOCUMENTO " + EscapaHTML(documento) + " NUMERO " + EscapaHTML(numero) + ".";
  std::string b;
  b += "<br>\r\n<!--Linha do Cliente-->\r\n";
  const std::string cliente = l0["Cliente"].asString();
  // For a complementary note the number selected as Cliente is a key of tforn, not of tcli.
  const std::string nome = compl_ ? lib::RetornaValorCampo(c, "Nome", "tforn", "Controle", cliente)
                                  : lib::RetornaValorCampo(c, "Nome", "tcli", "Controle", cliente);
  // The date shown is the first row's item date, as no header date is selected.
  b += faixaCinza(celula(470, 30, (compl_ ? "Destinatario: " : "Cliente: ") + EscapaHTML(lib::PrimeiraLetraMaiuscula(nome))) +
                  celula(130, 30, "Data: " + dataBr(l0["Data"]), "right"));
  // The column does not exist in the complementary note's query, hence the test before reading it.
  // An empty plate drops the vehicle bands here and the green band at the end.
  const std::string placa = compl_ ? std::string() : s(l0, "Placa");
  if (!placa.empty()) {
    b += "<br>\r\n<!--Linha do Veiculo-->\r\n";
    // The vehicle's name and Km are those stored on the document, while the model year and the
    // daily average are looked up in tveic by plate.
    b += faixaCinza(celula(150, 30, "Placa: " + EscapaHTML(placa)) +
                    celula(310, 30, EscapaHTML(lib::PrimeiraLetraMaiuscula(s(l0, "Veiculo")))) +
                    celula(140, 30, "Ano Mod. " + EscapaHTML(lib::RetornaValorCampo(c, "AnoMod", "tveic", "Placa", placa)),
                           "right"));
    b += faixaCinza(celula(600, 30,
                           "Km atual: " + EscapaHTML(s(l0, "Km")) + " veiculo roda em média " +
                               EscapaHTML(lib::RetornaValorCampo(c, "KmMediaDia", "tveic", "Placa", placa)) +
                               " km por dia, se estiver errado nos avise " +
                               "respondendo este e-mail com a km media que você normalmente roda por dia."));
  }
  // Trimming only decides whether the block appears, so an observation of nothing but blanks is
  // left out; the text itself is printed untrimmed.
  if (!rtl::Trim(s(l0, "Obs")).empty()) {
    b += "<br>\r\n<!--Linha da Obs-->\r\n";
    b += faixaCinza(celula(600, 30, "Observação: " + EscapaHTML(lib::PrimeiraLetraMaiuscula(s(l0, "Obs")))));
  }
  // Summed from the items because the query selects no total quantity from the header.
  Decimal quantidade;
  for (const auto& l : linhas) {
    b += "<!--Linha dos produtos / servicos-->\r\n<br>\r\n";
    b += tabela("#FFFFFF", 1, "#666666") + "<tr>" +
         celula(600, 25, rotuloItem(c, l["NumMaterial"]) + EscapaHTML(s(l, "Produto"))) + "</tr></table>\r\n";
    b += "<!--Linha dos produtos / servicos detalhe-->\r\n";
    b += tabela("#FFFFFF") + "<tr>" + celula(150, 30, "Valor: " + dinheiro(l["Custo"])) +
         celula(150, 30, "Qtd: " + l["Quantidade"].asDecimal().shortest()) +
         celula(150, 30, "Desc.: " + dinheiro(l["VlrDesconto"])) + celula(150, 30, "Total.: " + dinheiro(l["Total"])) +
         "</tr></table>\r\n";
    // The sale test must stay first: it keeps Agendamento from being read for a complementary
    // note, whose query lacks it. The notice needs both a positive durability and a scheduled
    // date.
    if (venda && l["Durabilidade"].asInt() > 0 && !l["Agendamento"].isNull()) {
      b += "<!--Linha dos produtos / servicos estimativa manutencao agendada-->\r\n";
      b += tabela("#FFFF99") +
           "<tr><td width=\"600\" height=\"20\"><font face=\"Arial\" size=\"2\" color=\"#003399\">Estimativa prox. "
           "revisão " +
           dataBr(l["Agendamento"]) + ", não se preocupe nós avisaremos, durabilidade média " +
           l["Durabilidade"].asString() + " km.</font></td></tr></table>\r\n";
    }
    quantidade = quantidade + l["Quantidade"].asDecimal();
  }
  b += "<!--Linha dos totais-->\r\n<br>\r\n";
  // These three amounts come from the header and repeat on every row, so they are taken once from
  // the first row; adding them up would multiply them by the number of items.
  b += faixaCinza(celula(150, 30, "SubTotal: " + dinheiro(l0["Valor"])) + celula(150, 30, "Qtd: " + quantidade.shortest()) +
                  celula(150, 30, "Desc.: " + dinheiro(l0["Desconto"])) +
                  celula(150, 30, "Total.: " + dinheiro(l0["TotalGeral"])));
  if (venda) {
    // The casings the customer took away: the last scrap count given, against its row's quantity.
    const db::Row* ultimo = nullptr;
    // There is no break, so a later row with a count replaces an earlier one. The pointer stays
    // valid because `linhas` is not changed afterwards.
    for (const auto& l : linhas)
      if (!l["MovSucata"].isNull()) ultimo = &l;
    if (ultimo) {
      const Decimal sucata = (*ultimo)["MovSucata"].asDecimal();
      const db::Row* primeiro = nullptr;
      // Finds the first row with that same count, which may come before the one found above. The
      // search cannot fail, since that row itself matches, so the pointer is not null when it is
      // used next.
      for (const auto& l : linhas)
        if (!l["MovSucata"].isNull() && l["MovSucata"].asDecimal() == sucata) {
          primeiro = &l;
          break;
        }
      const Decimal qtd = (*primeiro)["Quantidade"].asDecimal();
      // Equal figures mean that no casing was taken and the notice is omitted. With a quantity of
      // 4 and a count of 1, the notice reports 3.
      if (qtd != sucata) {
        b += "<!--Linha do Rodape mensagem exclusiva para clientes auto center-->\r\n";
        b += tabela("#F0F0F0");
        // The first two texts are wrapped in std::string so that the list has a single element
        // type together with the computed third one.
        for (const std::string t : {std::string("Cliente optou levar os pneus antigos carcaças assumindo assim a responsabilidade"),
                                    std::string("Descrita na resolução N. 258 do conselho nacional do meio ambiente (CONAMA)"),
                                    "Assinatura resp. levou " + (qtd - sucata).shortest() + " carcaça(s) arquivada na loja"})
          b += "<tr>" + celula(600, 30, t) + "</tr>";
        b += "</table>\r\n";
      }
    }
  }
  return pagina(e, x, "#FFFFFF", titulo, b, true, !placa.empty());
}

}  // namespace jobs

namespace jobs {
namespace {

// "Manutenção agendada Gol" for one vehicle; for n: the first 30 characters of that, then
// " e mais n-1 veiculo(s)"; empty for none.
std::string resumoVeiculos(const std::string& prefixo, const std::string& primeiro, int n) {
  // No vehicle gives an empty text, which lets a caller tell from `assunto` that nothing is due.
  if (n == 0) return {};
  const std::string t = prefixo + primeiro;
  if (n == 1) return t;
  // The cut counts characters from position 1 and not bytes, so an accented letter is not split.
  // "Manutenção agendada " takes 20 of the 30, leaving 10 for the vehicle; with n = 3 the ending
  // is " e mais 2 veiculo(s)".
  return rtl::Utf8Copy(t, 1, 30) + " e mais " + std::to_string(n - 1) + " veiculo(s)";
}

// An empty value and the text "0" both count as not set. A durability of 40000 with a validity of
// 0 therefore gives only the Km sentence, and the result is empty when neither is set.
std::string durabilidade(db::Connection& c, const std::string& material) {
  const std::string d = lib::RetornaValorCampo(c, "Durabilidade", "tproduto", "Controle", material);
  const std::string v = lib::RetornaValorCampo(c, "Validade", "tproduto", "Controle", material);
  const bool temD = !d.empty() && d != "0", temV = !v.empty() && v != "0";
  if (temD && temV) return "Durabilidade media: " + d + " Km ou Validade maxima: " + v + " Meses";
  if (temD) return "Durabilidade media: " + d + " Km";
  if (temV) return "Validade maxima: " + v + " Meses";
  return {};
}

}  // namespace

// Walks the due items in plate order and starts a new vehicle whenever the plate changes. The page
// is built even when no item is found, holding only the greeting between its bands, so a caller
// must look at `assunto` before sending it.
CorpoManutencao RetornaHTMLManutencaoAgendada(db::Connection& c, std::int64_t cliente, const rtl::Date& inicio,
                                              const rtl::Date& fim, const ContextoHTML& x) {
  const Empresa e = empresa(c, true);
  const std::string nome =
      EscapaHTML(PrimeiroNome(lib::RetornaValorCampo(c, "Nome", "tcli", "Controle", std::to_string(cliente))));
  std::string b;
  b += "<br>\r\n<!--Mensagem com nome do cliente-->\r\n" + tabela("#FFFFFF") +
       "<tr><td width=\"600\" height=\"30\" valign=\"top\" align=\"justify\"><font face=\"Arial\" size=\"4\" "
       "color=\"#000000\"><b>Olá " +
       nome +
       ", de acordo com estimativa de durabilidade dos Prod/Serviços executados em nossa loja, o convidamos para "
       "procedimento de conferencia e revisão preventiva dos itens abaixo, lembrando que a conferencia e revisão é "
       "totalmente gratuita, aguardamos sua visita.</b></font></td></tr></table>\r\n";
  // Active and deactivated vehicles have separate counters and last plates, so rows of one kind do
  // not disturb the grouping of the other.
  int ativos = 0, desativados = 0;
  std::string primeiroAtivo, primeiroDesativado, placaAtiva, placaDesativada;
  // These flags mark the first row of each kind. Comparing plates alone would miss a first row
  // with an empty plate, as it equals the initial empty string.
  bool algumaAtiva = false, algumaDesativada = false;
  // Both ends of the date range are included, and an item whose plate is not in tveic is left out
  // by the join. The ordering by plate is required: if a vehicle's rows were scattered, it would
  // be counted and headed more than once.
  for (const auto& l : c.query(
           "SELECT tvenda.Numero,tvenda.Documento,tvenda.Cliente,tvenda.Placa,tvenda.Veiculo,tvenda.Km,titemvenda.Numero "
           "AS NumeroItem,titemvenda.Custo,titemvenda.Quantidade,titemvenda.Total,titemvenda.Data,titemvenda.Agendamento,"
           "titemvenda.NumMaterial,titemvenda.Produto,tveic.Ativo FROM tvenda,titemvenda,tveic WHERE tvenda.Cliente = "
           ":pC AND tvenda.Documento = titemvenda.Documento AND tvenda.Numero = titemvenda.Numero AND tvenda.Placa = "
           "tveic.Placa AND titemvenda.Agendamento >= :pDI AND titemvenda.Agendamento <= :pDF ORDER BY Placa",
           {{"pC", cliente}, {"pDI", inicio}, {"pDF", fim}})) {
    const std::string placa = s(l, "Placa");
    // NULL means active here; any stored value marks the vehicle as deactivated. Such a vehicle is
    // counted for `desativados` and adds nothing to the page.
    if (!l["Ativo"].isNull()) {
      if (!algumaDesativada || placa != placaDesativada) {
        if (desativados++ == 0) primeiroDesativado = lib::PrimeiraLetraMaiuscula(s(l, "Veiculo"));
        placaDesativada = placa;
        algumaDesativada = true;
      }
      continue;
    }
    if (!algumaAtiva || placa != placaAtiva) {
      // The old value is tested before the increment, so only the first vehicle's name is kept.
      // Rows with plates A, A, B leave the count at 2 and the name of A.
      if (ativos++ == 0) primeiroAtivo = lib::PrimeiraLetraMaiuscula(s(l, "Veiculo"));
      placaAtiva = placa;
      algumaAtiva = true;
      b += "<br>\r\n<!--Linha do Veiculo-->\r\n";
      b += faixaCinza(celula(150, 30, "Placa: " + EscapaHTML(placa)) + celula(340, 30, EscapaHTML(s(l, "Veiculo"))) +
                      celula(110, 30, "Ano Mod. " + EscapaHTML(lib::RetornaValorCampo(c, "AnoMod", "tveic", "Placa", placa))));
    }
    const std::string material = s(l, "NumMaterial");
    b += "<!--Linha dos produtos / servicos-->\r\n";
    b += tabela("#FFFFFF", 1, "#666666") + "<tr>" +
         celula(600, 25, rotuloItem(c, l["NumMaterial"]) + EscapaHTML(s(l, "Produto"))) + "</tr></table>\r\n";
    // The third row is written even when its text is empty. An item without a material number
    // skips the durability lookups but still shows its dates.
    b += tabela("#FFFFFF") + "<tr>" +
         celula(600, 25, dataBr(l["Agendamento"]) + " Manutenção necessária precisa ser realizada") + "</tr><tr>" +
         celula(600, 25, dataBr(l["Data"]) + " Ultima manutencao realizada") + "</tr><tr>" +
         celula(600, 25, material.empty() ? std::string() : durabilidade(c, material)) + "</tr></table>\r\n";
  }
  CorpoManutencao r;
  r.html = pagina(e, x, "#FFFFFF",
                  "PARA SUA COMODIDADE E SEGURANÇA LEMBRAMOS DA MANUTENÇÃO AGENDADA PARA SEU VEICULO.", b, true);
  // The vehicle names go in unescaped because both summaries are plain text and not part of the
  // page.
  r.assunto = resumoVeiculos("Manutenção agendada ", primeiroAtivo, ativos);
  r.desativados = resumoVeiculos("Veiculo desativado ", primeiroDesativado, desativados);
  return r;
}

}  // namespace jobs
