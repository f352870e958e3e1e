/*
 * Works out how many days separate today from the certificate's expiry and, inside the warning
 * window, goes through the enabled channels in a fixed order: box, SMS, e-mail. The signed day
 * count chooses the wording of each text, while its absolute value is what gets printed. Each
 * channel first looks for its own marker of the day and writes it after delivery, so the channels
 * do not block one another's retries. Database errors and a failed e-mail are not caught here and
 * reach the caller.
 */
#include "jobs/Avisos.h"

#include <fstream>
#include <set>

#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/rtl/format.h"

namespace jobs {
namespace fs = std::filesystem;
namespace {

// Each key is both the name of a setting in tconfiguracao and the start of a marker's file name;
// renaming one affects both uses.
constexpr const char* kMsg = "CertificadoDigitalAvisaVencMsg";
constexpr const char* kSMS = "CertificadoDigitalAvisaVencSMS";
constexpr const char* kEmail = "CertificadoDigitalAvisaVencEmail";

// A contact list shorter than expected gives an empty text instead of an access out of range.
std::string telefone(const AmbienteAvisos& a, std::size_t i) {
  return i < a.contatos.telefones.size() ? a.contatos.telefones[i] : std::string();
}

// Only the file's existence matters, so it is left empty. Errors are ignored: if the marker cannot
// be written, the same warning simply comes again at the next pass.
void marca(const fs::path& p) {
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::ofstream(p, std::ios::trunc).close();
}

// 0 on the day, >0 days before, <0 days after.
std::string textoBox(std::int64_t faltam, const std::string& n, const std::string& v) {
  if (faltam > 0)
    return "Atenção o certificado digital da empresa esta proximo do vencimento.\r\r- Vence daqui a " + n +
           " dias em " + v + ".\r\rDeseja realizar a renovação agora?";
  if (faltam == 0)
    return "Atenção o certificado digital da empresa esta vencendo hoje.\r\r- Renove imediatamente e evite transtorno "
           "na emissão das notas fiscais.\r\rDeseja realizar a renovação agora?";
  return "Atenção o certificado digital da empresa esta vencido.\r\r- Vencido ha " + n + " dias desde " + v +
         ".\r\rDeseja realizar a renovação agora?";
}

// The wording is free of accented letters, unlike the box and the e-mail body. The closing offer
// in ajuda serves the cases before and after expiry; the text for the day itself carries its own.
std::string textoSMS(std::int64_t faltam, const std::string& n, const std::string& v, const std::string& tel) {
  const std::string ajuda =
      "renove conosco por apenas R$ 190,00 com ajuda e suporte na emissao online por video conferencia, nos chame "
      "agora no WhatsApp ou ligue " + tel + ".";
  if (faltam > 0)
    return "Vorlen Zeradodedav: Atencao o certificado digital de sua empresa vence daqui a " + n + " dias em " + v +
           ", nao deixe para ultima hora, " + ajuda;
  if (faltam == 0)
    return "Vorlen Zeradodedav: Atencao o certificado digital de sua empresa esta vencendo hoje renove imediatamente "
           "e evite transtorno na emissao das notas fiscais, faca conosco por apenas R$ 190,00 com ajuda e suporte na "
           "emissao online por video conferencia, nos chame agora no WhatsApp ou ligue " + tel + ".";
  return "Vorlen Zeradodedav: Atencao o certificado digital de sua empresa esta vencido ha " + n + " dias desde " + v +
         ", nao deixe de emitir suas notas fiscais, " + ajuda;
}

std::string assunto(std::int64_t faltam, const std::string& n, const std::string& v) {
  if (faltam > 0) return "Seu certificado digital vence daqui a " + n + " dias em " + v;
  if (faltam == 0) return "Seu certificado digital esta vencendo hoje";
  return "Seu certificado digital esta vencido ha " + n + " dias desde " + v;
}

}  // namespace

// With the day in the name, yesterday's marker no longer matches, so warnings resume on a new day
// without any cleanup.
fs::path MarcadorAviso(const fs::path& caminho, const std::string& chave, const rtl::Date& hoje) {
  return caminho / "Temp" / (chave + rtl::FormatDateTime("dd\"_\"mm\"_\"yyyy", rtl::DateTime{hoje, {}}) + ".txt");
}

void Avisos(const AmbienteAvisos& a) {
  db::Connection conn;
  conn.connect(a.conexao);
  const char* consulta = "SELECT DataValidade FROM tcertificadodigital WHERE Modelo IS NOT NULL";
  auto r = conn.query(consulta);
  if (r.empty()) return;
  // The expiry may not have been stored yet. The callback gets one chance to fill it, and the
  // query is repeated because r still holds the old null; if the date is still absent, the pass
  // ends silently.
  if (r[0]["DataValidade"].isNull()) {
    if (!a.configuraCertificado || !a.configuraCertificado()) return;
    r = conn.query(consulta);
    if (r.empty() || r[0]["DataValidade"].isNull()) return;
  }
  const rtl::Date validade = r[0]["DataValidade"].asDate();
  const rtl::Date hoje = a.agora().date;
  // Counted in whole days: expiry on the 20th gives 15 on the 5th, which warns, and 16 on the 4th,
  // which does not. There is no lower limit, so an expired certificate keeps warning with a
  // negative count.
  const std::int64_t faltam = validade.serial() - hoje.serial();
  if (faltam > 15) return;

  // The query returns only settings equal to 'SIM', so being in the set means the channel is
  // enabled; with none enabled no marker is looked at.
  std::set<std::string> formas;
  for (const auto& row : conn.query("SELECT Configuracao, Definicao FROM tconfiguracao WHERE Configuracao IN "
                                    "(:pM, :pS, :pE) AND Definicao = 'SIM'",
                                    {{"pM", std::string(kMsg)}, {"pS", std::string(kSMS)}, {"pE", std::string(kEmail)}}))
    formas.insert(row["Configuracao"].asString());
  if (formas.empty()) return;

  // The sign is dropped for printing: -3 becomes "3", and the texts say "vencido ha 3 dias"
  // because they still receive the signed value.
  const std::string n = std::to_string(faltam < 0 ? -faltam : faltam);
  const std::string v = rtl::FormatDateTime(rtl::kShortDateFormat, rtl::DateTime{validade, {}});
  std::error_code ec;

  // A failure of the existence check counts as not found, so the doubtful case leads to a warning
  // rather than silence.
  if (const fs::path m = MarcadorAviso(a.CaminhoPadraoVorlen, kMsg, hoje); formas.count(kMsg) && !fs::exists(m, ec)) {
    // Without a way to ask, nothing was shown, so no marker is left either.
    if (a.relato.pergunta) {
      const bool sim = a.relato.pergunta(textoBox(faltam, n, v), faltam < 0 ? ui::Icon::Error : ui::Icon::Exclamation);
      if (sim && a.abreLink) a.abreLink(a.contatos.paginaCertificado);
      // Reached after a yes or a no: either answer settles the box for the day.
      marca(m);
    }
  }
  if (const fs::path m = MarcadorAviso(a.CaminhoPadraoVorlen, kSMS, hoje); formas.count(kSMS) && !fs::exists(m, ec)) {
    // An unset sender or a false result leaves no marker, and the SMS stays due for a later pass.
    if (a.enviaSMSEmpresa && a.enviaSMSEmpresa(textoSMS(faltam, n, v, telefone(a, 0)))) marca(m);
  }
  // The e-mail comes last because its failure leaves the function; by then the other two channels
  // have had their turn.
  if (const fs::path m = MarcadorAviso(a.CaminhoPadraoVorlen, kEmail, hoje);
      formas.count(kEmail) && !fs::exists(m, ec)) {
    const auto empresa = conn.query("SELECT Empresa, Email, Email2 FROM tempresa ORDER BY Controle LIMIT 1");
    net::MailMessage msg;
    msg.from = a.MailUsuario;
    msg.fromName = lib::kRemetenteVorlen;
    msg.replyTo = a.contatos.emailSuporte;
    // Each address is checked by itself, and one that fails validation is left out without
    // affecting the other.
    if (!empresa.empty() && lib::ValidaEmail(empresa[0]["Email"].asString()))
      msg.to.push_back(empresa[0]["Email"].asString());
    if (!empresa.empty() && lib::ValidaEmail(empresa[0]["Email2"].asString()))
      msg.cc.push_back(empresa[0]["Email2"].asString());
    msg.subject = assunto(faltam, n, v);
    // The greeting falls back to an empty name when the company table has no row.
    const std::string nome = empresa.empty() ? "" : lib::PrimeiraLetraMaiuscula(empresa[0]["Empresa"].asString());
    msg.body = "Olá " + nome + " tudo bem? espero que sim.\n\n"
               "Renove seu certificado digital conosco por apenas R$ 190,00 com ajuda e suporte na emissão online por "
               "video conferencia.\n\n"
               "Opção numero 1: clique no link abaixo siga as instruçoões e realize o agendamento.\n\n" +
               a.contatos.paginaCertificado +
               "\n\nOpção numero 2: nos ligue ou chame no WhatsApp que ajudamos você via acesso remoto.\n\n"
               "Qualquer duvida estamos a disposição.\n\nAtenciosamente equipe suporte.\n\n" +
               telefone(a, 0) + " Ligações e WhatsApp\n\n" + telefone(a, 1) + " Ligações e WhatsApp";
    net::sendMail(a.mail, msg);  // a failure ends the pass before the marker
    marca(m);
  }
}

}  // namespace jobs
