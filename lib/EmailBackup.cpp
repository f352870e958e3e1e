/*
 * Builds the backup message in memory and leaves the sending to the caller. MensagemBackup fills
 * in the header fields, takes the body from TextoPadraoEmailBackup, then encrypts the archive into
 * a temporary file beside it and reads that file whole into the attachment. The temporary file is
 * removed on the way out, whether the message is returned or an exception ends the work.
 */
#include "lib/EmailBackup.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "lib/text_helpers.h"
#include "lib/validators.h"

namespace lib {

std::string TextoPadraoEmailBackup(const ContatosFabricante& c, bool juntaLinhas) {
  // The index check lets the list hold fewer than two telephones without a read past its end.
  auto tel = [&](std::size_t i) {
    return (i < c.telefones.size() ? c.telefones[i] : std::string()) + " Ligações e WhatsApp";
  };
  const std::vector<std::vector<std::string>> paragrafos = {
      {"tudo bem? espero que sim."},
      {"Para sua comodidade e segurança segue em anexo o arquivo de backup."},
      {"Este e-mail foi enviado pelo software Vorlen que atende diversos ramos de negócio."},
      {"Ele faz a gestão completa da empresa, além de claro emissão dos documentos fiscais,",
       "como a NF-e Danfe, NFC-e Nota Fiscal de Consumidor Eletronica,",
       "CF-e SAT Cupom Fiscal SP, CF-e MFE Cupom Fiscal CE, NFS-e Nota Fiscal de serviços da prefeitura."},
      {"Conheça todas as funções que o Vorlen realiza acessando nosso site."},
      {c.site},
      {"Quando você precisar formatar ou trocar seu servidor, deve assistir este video,",
       "ele mostra passo a passo como instalar o Vorlen no servidor novo e restaurar este backup,",
       "e se precisar de ajuda nossa equipe de suporte atende pelos telefones abaixo."},
      {"Assista pelo app do youtube no seu celular ou computador ou pela sua smart tv."},
      {c.videoInstalacao},
      {"Invista mais 1 hora do seu tempo e assista tambem este video que ensina os 3 primeiros passos,",
       "após assistir você sera capaz de utilizar o Vorlen imediatamente."},
      {c.videoPrimeirosPassos},
      {"Tambem não deixe de assistir os demais videos manuais em nosso canal do youtube."},
      {c.canalVideos},
      {"Qualquer duvida estamos a disposição."},
      {"Atenciosamente equipe suporte."},
      {tel(0)},
      {tel(1)},
  };
  std::string s;
  for (const auto& p : paragrafos) {
    // The separator goes before each paragraph except the first, so the text does not begin with
    // empty lines.
    if (!s.empty()) s += "\n\n";
    for (std::size_t i = 0; i < p.size(); ++i) {
      // Only the breaks inside a paragraph depend on juntaLinhas: the three lines that begin with
      // "Ele faz" become one, joined by blanks, while the empty lines between paragraphs stay.
      if (i) s += juntaLinhas ? " " : "\n";
      s += p[i];
    }
  }
  return s;
}

net::MailMessage MensagemBackup(const std::string& empresa, const std::string& email1, const std::string& email2,
                                const std::string& remetente, const ContatosFabricante& c, bool juntaLinhas,
                                const std::filesystem::path& arquivo, const ChaveBackup& chave) {
  net::MailMessage m;
  m.from = remetente;
  m.fromName = kRemetenteVorlen;
  m.subject = kAssuntoBackup;
  m.replyTo = c.emailSuporte;
  if (ValidaEmail(email1)) m.to.push_back(email1);
  if (ValidaEmail(email2)) m.cc.push_back(email2);
  m.body = "Olá " + PrimeiraLetraMaiuscula(empresa) + " " + TextoPadraoEmailBackup(c, juntaLinhas);
  // Encrypted as the cloud copies are: the archive leaves the machine only so.
  const std::filesystem::path cifrado = arquivo.string() + ".cifrado";
  // Declared before the encryption and before the stream that reads the file. Locals are destroyed
  // in reverse order, so the stream is closed before the file is removed, and a file left half
  // written by a throwing CifraArquivo goes too. The error_code form of remove keeps a failed
  // removal from throwing out of the destructor.
  struct Apaga {
    std::filesystem::path p;
    ~Apaga() {
      std::error_code ec;
      std::filesystem::remove(p, ec);
    }
  } apaga{cifrado};
  CifraArquivo(arquivo, cifrado, chave);
  std::ifstream in(cifrado, std::ios::binary);
  if (!in) throw std::runtime_error("Arquivo " + cifrado.string() + " não pôde ser lido.");
  std::ostringstream dados;
  dados << in.rdbuf();
  m.attachments.push_back({arquivo.filename().string(), dados.str(), "application/octet-stream"});
  return m;
}

}  // namespace lib
