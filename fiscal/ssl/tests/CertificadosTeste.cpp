/*
 * Builds the material the signature and connection tests work on: PKCS#12 files, PEM certificates
 * and an unsigned document. The expired certificate is assembled in memory with libcrypto, while
 * the constructor of CertificadosTeste runs a chain of openssl commands in its temporary
 * directory, each using files left by earlier ones. Failure to create the expired file or to run a
 * command is reported by an exception.
 */
#include "fiscal/ssl/tests/CertificadosTeste.h"

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace fiscal_teste {

// The text goes through a shell, so callers must quote arguments holding spaces. Both output
// streams are discarded, leaving the exit status as the only result.
bool Executar(const std::string& comando) { return std::system((comando + " >/dev/null 2>&1").c_str()) == 0; }

// The validity window is 30 days long and closes diasVencido days before now: with the default 3
// it runs from 33 days ago to 3 days ago.
void CriarPFXVencido(const std::string& arquivo, const std::string& senha, int diasVencido) {
  EVP_PKEY* chave = EVP_RSA_gen(2048);
  X509* cert = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 4242);
  X509_gmtime_adj(X509_getm_notBefore(cert), -static_cast<long>(diasVencido + 30) * 86400);
  X509_gmtime_adj(X509_getm_notAfter(cert), -static_cast<long>(diasVencido) * 86400);
  // The certificate takes its own reference to the key, so chave is still released at the end.
  X509_set_pubkey(cert, chave);
  // This pointer belongs to cert: entries added through it change the certificate directly, and it
  // must not be freed.
  X509_NAME* nome = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("AUTO PECAS TESTE LTDA:11222333000181"), -1, -1, 0);
  // Issuer equal to subject, together with signing by its own key, makes the certificate
  // self-signed.
  X509_set_issuer_name(cert, nome);
  // The signature covers the fields set above, so it comes last; a later change to any of them
  // would invalidate it.
  X509_sign(cert, chave, EVP_sha256());
  // The zeros select the library's default algorithms and iteration counts.
  PKCS12* p12 = PKCS12_create(senha.c_str(), "vencido", chave, cert, nullptr, 0, 0, 0, 0, 0);
  FILE* f = std::fopen(arquivo.c_str(), "wb");
  if (!p12 || !f) throw std::runtime_error("não foi possível criar " + arquivo);
  i2d_PKCS12_fp(f, p12);
  std::fclose(f);
  PKCS12_free(p12);
  X509_free(cert);
  EVP_PKEY_free(chave);
}

// The accented letters and the ampersand reference give readers of this text multi-byte characters
// and decoding to deal with. The Id is always kIdNFe, whatever the number of items.
std::string DocumentoNFe(int itens) {
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  x += "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"";
  x += kIdNFe;
  x += "\" versao=\"4.00\"><ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod>"
       "<serie>1</serie><nNF>1234</nNF><dhEmi>2024-01-15T10:20:30-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
       "<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>6</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe>"
       "<indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>Vorlen</verProc></ide>"
       "<emit><CNPJ>11222333000181</CNPJ><xNome>AUTO PEÇAS TESTE LTDA</xNome><enderEmit><xLgr>RUA DAS OFICINAS"
       "</xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
       "<CEP>01001000</CEP></enderEmit><IE>111111111119</IE><CRT>3</CRT></emit>"
       "<dest><CPF>12345678909</CPF><xNome>JOSÉ DA SILVA &amp; FILHOS</xNome><indIEDest>9</indIEDest></dest>";
  // Items count from 1, and zero or fewer gives a document without det. The amounts agree with
  // each other: 2 x 45.50 = 91.00, of which 18% is 16.38, 1.65% rounds to 1.50 and 7.6% to 6.92.
  for (int i = 1; i <= itens; ++i) {
    const std::string n = std::to_string(i);
    x += "<det nItem=\"" + n + "\"><prod><cProd>P" + n + "</cProd><cEAN>SEM GTIN</cEAN><xProd>PASTILHA DE FREIO "
         "DIANTEIRA MODELO " + n + "</xProd><NCM>87083090</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom>"
         "<vUnCom>45.5000000000</vUnCom><vProd>91.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib>"
         "<qTrib>2.0000</qTrib><vUnTrib>45.5000000000</vUnTrib><indTot>1</indTot></prod><imposto><ICMS><ICMS00>"
         "<orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>91.00</vBC><pICMS>18.0000</pICMS><vICMS>16.38</vICMS>"
         "</ICMS00></ICMS><PIS><PISAliq><CST>01</CST><vBC>91.00</vBC><pPIS>1.6500</pPIS><vPIS>1.50</vPIS></PISAliq>"
         "</PIS><COFINS><COFINSAliq><CST>01</CST><vBC>91.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>6.92</vCOFINS>"
         "</COFINSAliq></COFINS></imposto></det>";
  }
  // The totals are fixed zeros and do not add up the items.
  x += "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vProd>0.00</vProd><vNF>0.00</vNF></ICMSTot></total>"
       "<transp><modFrete>9</modFrete></transp><pag><detPag><tPag>01</tPag><vPag>0.00</vPag></detPag></pag>"
       "</infNFe></NFe>";
  return x;
}

// dir, senha, cnpj and razao are already initialised when this body runs, so the paths and
// commands can use them. diasCliente sets only the validity of the company certificate.
CertificadosTeste::CertificadosTeste(int diasCliente) {
  auto p = [this](const char* n) { return (dir / n).string(); };
  ca = p("ca.pem");
  servidorCert = p("servidor.pem");
  servidorChave = p("servidor.key");
  estranhoCert = p("estranho.pem");
  estranhoChave = p("estranho.key");
  clienteCert = p("cliente.pem");
  pfx = p("cliente.pfx");
  const std::string cakey = p("ca.key");
  const std::string ext = p("ext.cnf");
  // Signing a request does not by default carry over a subject alternative name, so the server
  // certificate gets its IP address from this file, which must exist before the commands run.
  testing_support::writeFile(ext, "subjectAltName=IP:127.0.0.1\n");
  // The order matters: the authority's key and certificate come first, each request precedes its
  // signing, and the PKCS#12 export needs the company's key and signed certificate. The estranho
  // certificate is self-signed, so it does not chain to ca.
  const std::string cmds[] = {
      "openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj '/C=BR/O=ICP-Brasil/CN=AC TESTE RFB v5' -keyout " +
          cakey + " -out " + ca,
      "openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout " + servidorChave + " -out " + p("s.csr"),
      "openssl x509 -req -in " + p("s.csr") + " -CA " + ca + " -CAkey " + cakey + " -CAcreateserial -days 30 -extfile " +
          ext + " -out " + servidorCert,
      "openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 "
      "-keyout " + estranhoChave + " -out " + estranhoCert,
      "openssl req -newkey rsa:2048 -nodes -subj '/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=" + razao + ":" + cnpj +
          "' -keyout " + p("cliente.key") + " -out " + p("c.csr"),
      "openssl x509 -req -in " + p("c.csr") + " -CA " + ca + " -CAkey " + cakey + " -CAcreateserial -days " +
          std::to_string(diasCliente) + " -out " + clienteCert,
      "openssl pkcs12 -export -inkey " + p("cliente.key") + " -in " + clienteCert + " -passout pass:" + senha +
          " -out " + pfx,
  };
  // Stops at the first failure, since later commands depend on earlier files. The message carries
  // the command because Executar drops what openssl printed.
  for (const auto& c : cmds)
    if (!Executar(c)) throw std::runtime_error("falhou: " + c);
}

}  // namespace fiscal_teste
