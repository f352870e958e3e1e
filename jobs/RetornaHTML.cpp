#include "jobs/RetornaHTML.h"

#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"

namespace jobs {
namespace {

struct Empresa {
  std::string site, nome, endereco, cidade;
  bool logotipo = false;
};

std::string s(const db::Row& r, const char* campo) { return r[campo].isNull() ? std::string() : r[campo].asString(); }

Empresa empresa(db::Connection& c, bool comCelular) {
  Empresa e;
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

std::string tabela(const char* fundo, int borda = 0, const char* cor = "Blue") {
  return std::string("<table width=\"600\" border=\"") + std::to_string(borda) +
         "\" align=\"center\" cellpadding=\"0\" cellspacing=\"2\" bgcolor=\"" + fundo + "\" bordercolor=\"" + cor +
         "\">";
}

std::string logo(const Empresa& e, const ContextoHTML& x) {
  if (!e.logotipo) return x.siteFabricante + "/cli/logovelumarintopadrao.jpg";
  if (lib::VerificaCNPJNumerico(x.CodigoInstalacao) && x.CodigoInstalacao.size() == 14)
    return x.siteFabricante + "/cli/" + x.CodigoInstalacao.substr(0, 6) + "/logovelumarinto.jpg";
  return x.siteFabricante + "/dem/" + x.macAddress + "/logovelumarinto.jpg";
}

// The page around `blocos`: header with `titulo`, the blocks, the bands, the closing.
std::string pagina(const Empresa& e, const ContextoHTML& x, const char* fundo, const std::string& titulo,
                   const std::string& blocos) {
  const std::string alt = "Conheca a Vorlen Zeradodedav desenvolvimento de sistemas";
  std::string h;
  auto linha = [&h](const std::string& t) { h += t + "\r\n"; };
  linha("<HTML>");
  linha("<HEAD>");
  linha("<TITLE> Vorlen Zeradodedav </TITLE>");
  linha("</HEAD>");
  linha("<BODY>");
  linha("<!--Tabela Principal do corpo do e-mail-->");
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
  linha("<tr><td width=\"450\" height=\"40\"><font face=\"Arial\" size=\"5\" color=\"#003399\"><b><i>" + titulo +
        "</i></b></font></td></tr>");
  linha("</table></td></tr></table>");
  h += blocos;
  linha("<br>");
  linha("<!--Linha do Rodape-->");
  linha(tabela("#7FBA00"));
  for (const char* t : {"Cuide da segurança de sua familia faça manutenção regularmente em seu veiculo",
                        "Lembre-se manutenção preventiva, sempre melhor negocio, aguardamos sua visita"})
    linha(std::string("<tr><td width=\"600\" height=\"30\"><font face=\"Arial\" size=\"3\" color=\"#FFFFFF\">") + t +
          "</font></td></tr>");
  linha("</table>");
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

std::string corpo(db::Connection& c, std::int64_t cliente, const ContextoHTML& x, bool boasVindas) {
  const Empresa e = empresa(c, boasVindas);
  const char* fundo = boasVindas ? "#F0F0F0" : "#FFFFFF";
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
  b += tabela(fundo) + "<tr><td width=\"600\" height=\"450\"><img src=\"" + EscapaHTML(x.siteFabricante) +
       (boasVindas ? "/imagen/bemvindo.jpg\" width=\"600\" height=\"450\" alt=\"Bem Vindo.\">"
                   : "/imagen/felizaniversario.jpg\" width=\"600\" height=\"450\" alt=\"Feliz Aniversario, Parabens.\">") +
       "</td></tr></table>\r\n";
  return pagina(e, x, fundo, boasVindas ? "Seja bem-vindo! " : "Feliz Aniversario, Parabens amigo!", b);
}

}  // namespace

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

}  // namespace jobs
